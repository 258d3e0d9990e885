#include "platform/FieldCanvas.h"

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
    if (m_image.size() == size() && !m_image.isNull())
        return;
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(m_fieldColor);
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
    // Filled rectangles rather than drawRect: a pen outline on an integer
    // rectangle reaches one pixel past the right and bottom edges.
    painter.fillRect(left, top, width, height, m_brushColor);
    painter.fillRect(left, top, width, 1, m_penColor);
    painter.fillRect(left, bottom - 1, width, 1, m_penColor);
    painter.fillRect(left, top, 1, height, m_penColor);
    painter.fillRect(right - 1, top, 1, height, m_penColor);
    painter.end();
    update(left, top, width, height);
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
    update(cell);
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
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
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
    event->accept();
    emit pressed();
}

void FieldCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click only as this event.
    event->accept();
    emit pressed();
}
