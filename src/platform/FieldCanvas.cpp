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
    FitImage();
}

void FieldCanvas::SetFieldColor(const QColor &color)
{
    fieldColor_ = color;
}

void FieldCanvas::FitImage() const
{
    if (image_.size() == size() && !image_.isNull())
        return;
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(fieldColor_);
}

const QImage &FieldCanvas::Image() const
{
    FitImage();
    return image_;
}

QFont FieldCanvas::TextFont() const
{
    QFont textFont = font();
    textFont.setPixelSize(static_cast<int>(std::lround(fontPoints_ * 96.0 / 72.0)));
    return textFont;
}

void FieldCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return;

    FitImage();
    QPainter painter(&image_);
    // Filled rectangles rather than drawRect: a pen outline on an integer
    // rectangle reaches one pixel past the right and bottom edges.
    painter.fillRect(left, top, width, height, brushColor_);
    painter.fillRect(left, top, width, 1, penColor_);
    painter.fillRect(left, bottom - 1, width, 1, penColor_);
    painter.fillRect(left, top, 1, height, penColor_);
    painter.fillRect(right - 1, top, 1, height, penColor_);
    painter.end();
    update(left, top, width, height);
}

void FieldCanvas::TextOut(int x, int y, const QString &text)
{
    FitImage();
    QPainter painter(&image_);
    painter.setFont(TextFont());
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(cell, brushColor_);
    painter.setPen(fontColor_);
    // drawText at a point puts the baseline there; the cell's top is at y.
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();
    update(cell);
}

void FieldCanvas::Repaint()
{
    FitImage();
    image_.fill(fieldColor_);
    repaint();
}

void FieldCanvas::paintEvent(QPaintEvent *event)
{
    FitImage();
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}

void FieldCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitImage();
}

void FieldCanvas::showEvent(QShowEvent *event)
{
    // The field keeps no picture: when the window system brings it back,
    // it is blank until the next tick draws it.
    QWidget::showEvent(event);
    FitImage();
    image_.fill(fieldColor_);
    update();
}

void FieldCanvas::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit MouseDown();
}

void FieldCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click only as this event.
    event->accept();
    emit MouseDown();
}

QColor ToQColor(qint32 color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

qint32 ToTColor(const QColor &color)
{
    return qint32(color.red()) | (qint32(color.green()) << 8) | (qint32(color.blue()) << 16);
}
