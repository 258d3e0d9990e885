// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FieldCanvas.h"

#include "platform/Outline.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

FieldCanvas::FieldCanvas(QWidget *parent) : QWidget(parent)
{
    // The image covers every pixel, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setStyleHint(QFont::SansSerif);
    setFont(face);
    fitImage();
}

void FieldCanvas::setFieldColor(const QColor &color)
{
    m_fieldColor = color;
}

void FieldCanvas::fitImage() const
{
    // Kept at the screen's pixel density, so that lines and letters are drawn
    // with every device pixel rather than magnified.
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (!m_image.isNull() && m_image.size() == deviceSize && m_image.devicePixelRatio() == ratio)
        return;
    QImage fitted(deviceSize, QImage::Format_RGB32);
    fitted.setDevicePixelRatio(ratio);
    fitted.fill(m_fieldColor);
    // Moving to a screen of another density keeps what the field showed; a
    // new size starts blank.
    if (!m_image.isNull() && m_image.deviceIndependentSize() == fitted.deviceIndependentSize()) {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), fitted.deviceIndependentSize()), m_image);
    }
    m_image = std::move(fitted);
}

const QImage &FieldCanvas::image() const
{
    fitImage();
    return m_image;
}

QFont FieldCanvas::textFont() const
{
    QFont textFont = font();
    textFont.setPixelSize(static_cast<int>(std::lround(m_fontPoints * 96.0 / 72.0)));
    return textFont;
}

void FieldCanvas::drawOutlinedRect(int x1, int y1, int x2, int y2)
{
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return;

    fitImage();
    QPainter painter(&m_image);
    painter.fillRect(left, top, width, height, m_brushColor);
    drawOutline(painter, QRect(left, top, width, height), m_penColor);
    painter.end();
    markDrawn(QRect(left, top, width, height));
}

void FieldCanvas::drawTextCell(int x, int y, const QString &text)
{
    fitImage();
    QPainter painter(&m_image);
    painter.setFont(textFont());
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(cell, m_brushColor);
    painter.setPen(m_fontColor);
    // drawText at a point puts the baseline there; the cell's top is at y.
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();
    markDrawn(cell);
}

void FieldCanvas::markDrawn(const QRect &area)
{
    m_unshown += area;
    update(area);
}

void FieldCanvas::showDrawn()
{
    // A repaint of the whole field would put all of its pixels through the
    // window system for one lane.
    if (!m_unshown.isEmpty())
        repaint(m_unshown);
}

void FieldCanvas::wipe()
{
    fitImage();
    m_image.fill(m_fieldColor);
    repaint();
}

void FieldCanvas::paintEvent(QPaintEvent *event)
{
    fitImage();
    m_unshown -= event->region();
    QPainter painter(this);
    // Rectangle by rectangle rather than their bounding box: a tick changes a
    // few lanes apart from each other, and Qt hands a blend of more than
    // about a hundred lines under a clip of several rectangles to its thread
    // pool, so that every tick would wait for other threads to get a core.
    // Both rectangles in logical pixels: the image carries its own density.
    const qreal ratio = m_image.devicePixelRatio();
    for (const QRect &area : event->region())
        painter.drawImage(QRectF(area), m_image,
                          QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    painter.end();
    emit painted(event->region());
}

bool FieldCanvas::event(QEvent *event)
{
    // A move to a screen of another density: refit before the next drawing.
    if (event->type() == QEvent::ScreenChangeInternal) {
        fitImage();
        update();
    }
    return QWidget::event(event);
}

void FieldCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitImage();
}

void FieldCanvas::showEvent(QShowEvent *event)
{
    // The field keeps no picture: when the window system brings it back,
    // it is blank until the next tick draws it.
    QWidget::showEvent(event);
    fitImage();
    m_image.fill(m_fieldColor);
    update();
}

void FieldCanvas::mousePressEvent(QMouseEvent *event)
{
    pressWith(event);
}

void FieldCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click only as this event.
    pressWith(event);
}

void FieldCanvas::pressWith(QMouseEvent *event)
{
    // The side buttons (back, forward) are not presses: a thumb resting on
    // them must not lose a game.
    switch (event->button()) {
    case Qt::LeftButton:
    case Qt::RightButton:
    case Qt::MiddleButton:
        event->accept();
        emit pressed();
        break;
    default: event->ignore(); break;
    }
}
