// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A playing field that is drawn on directly and keeps no picture of the game:
// drawing lands in an image that is shown at once, wipe() fills it with the
// field colour, and so does the window system bringing the field back after
// it was hidden or minimised. The next game tick draws it again. A window
// that merely covered the field takes nothing with it: compositing desktops
// never ask for that part again, so no desktop gets a blank field there.
//
// The image has the screen's pixel density and is drawn on in logical
// pixels, so every size and place below is in logical pixels at any density.

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

class FieldCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit FieldCanvas(QWidget *parent = nullptr);

    QColor fieldColor() const { return m_fieldColor; }
    void setFieldColor(const QColor &color);

    // Each drawing sets what it uses; the pen is one pixel, solid.
    void setPenColor(const QColor &color) { m_penColor = color; }
    void setBrushColor(const QColor &color) { m_brushColor = color; }
    void setFontColor(const QColor &color) { m_fontColor = color; }
    // Points at 96 dots per inch: 18, 20 and 40 points are 24, 27 and 53 pixels.
    void setFontSize(int points) { m_fontPoints = points; }

    // Outline in the pen colour, inside in the brush colour; right and bottom
    // are exclusive, so (0, 0, 10, 5) covers exactly 10 x 5 pixels.
    void drawOutlinedRect(int x1, int y1, int x2, int y2);
    // One line of text whose cell has its top-left corner at (x, y), the cell
    // filled opaque in the brush colour.
    void drawTextCell(int x, int y, const QString &text);

    // Fills the field with its colour and shows that at once.
    void wipe();
    // Shows now what was drawn since the field was last shown, and only that,
    // rather than at the event loop's next turn.
    void showDrawn();

    // What the field shows now: the size of the field times the screen's
    // device pixel ratio, with that ratio set on the image.
    const QImage &image() const;

signals:
    // The left, right or middle button, anywhere on the field; each press of
    // a double click.
    void pressed();
    // `region` of the image has just been painted on the window: what the
    // screen shows from this moment.
    void painted(const QRegion &region);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void pressWith(QMouseEvent *event);
    // A resize while hidden reaches resizeEvent only at the next show, so the
    // image follows the widget's size and density whenever it is used.
    void fitImage() const;
    QFont textFont() const;
    void markDrawn(const QRect &area);

    mutable QImage m_image;
    // Drawn on the image, not yet painted on the widget.
    QRegion m_unshown;
    QColor m_fieldColor = Qt::white;
    QColor m_penColor = Qt::black;
    QColor m_brushColor = Qt::white;
    QColor m_fontColor = Qt::black;
    int m_fontPoints = 8;
};
