#pragma once
// A playing field that is drawn on directly and keeps no picture of the game:
// drawing lands in an image that is shown at once, Repaint() wipes it to the
// field colour, and so does the window system bringing the field back after
// it was hidden or minimised. The next game tick draws it again.

#include <QColor>
#include <QImage>
#include <QWidget>

class FieldCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit FieldCanvas(QWidget *parent = nullptr);

    QColor FieldColor() const { return fieldColor_; }
    void SetFieldColor(const QColor &color);

    // Each drawing sets what it uses; the pen is one pixel, solid.
    void SetPenColor(const QColor &color) { penColor_ = color; }
    void SetBrushColor(const QColor &color) { brushColor_ = color; }
    void SetFontColor(const QColor &color) { fontColor_ = color; }
    // Points at 96 dots per inch: 18, 20 and 40 points are 24, 27 and 53 pixels.
    void SetFontSize(int points) { fontPoints_ = points; }

    // Outline in the pen colour, inside in the brush colour; right and bottom
    // are exclusive, so (0, 0, 10, 5) covers exactly 10 x 5 pixels.
    void Rectangle(int x1, int y1, int x2, int y2);
    // One line of text whose cell has its top-left corner at (x, y), the cell
    // filled opaque in the brush colour.
    void TextOut(int x, int y, const QString &text);

    // Wipes the field to its colour at once.
    void Repaint();

    // What the field shows now, the size of the field.
    const QImage &Image() const;

signals:
    // Any mouse button, anywhere on the field; each press of a double click.
    void MouseDown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // A resize while hidden reaches resizeEvent only at the next show, so the
    // image follows the widget's size whenever it is used.
    void FitImage() const;
    QFont TextFont() const;

    mutable QImage image_;
    QColor fieldColor_ = Qt::white;
    QColor penColor_ = Qt::black;
    QColor brushColor_ = Qt::white;
    QColor fontColor_ = Qt::black;
    int fontPoints_ = 8;
};

// A game colour (0x00BBGGRR) as Qt's, and back.
QColor ToQColor(qint32 color);
qint32 ToTColor(const QColor &color);
