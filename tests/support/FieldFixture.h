#pragma once
// A real game drawing on an offscreen 600 x 500 field inside a window, with
// the two status labels beside it, and helpers to read the field back.

#include "game/FieldPainter.h"
#include "game/Game.h"
#include "platform/FieldCanvas.h"

#include "GameFakes.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

class FieldTest : public ::testing::Test
{
protected:
    FieldTest() : painter(canvas, statusText, keysText, game), game(ports, painter, random)
    {
        ports.answer = QStringLiteral("Вася");
        random.script = std::deque<int>(300, 0);
        window.resize(900, 500);
        canvas.setGeometry(0, 0, 600, 500);
        window.show();
    }

    QRgb Pixel(int x, int y) const { return canvas.image().pixel(x, y); }

    // Pixels in the rectangle that satisfy the test.
    int Count(const QRect &area, const std::function<bool(QColor)> &test) const
    {
        const QImage &image = canvas.image();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    }

    bool AllWhite() const
    {
        QImage white(600, 500, QImage::Format_RGB32);
        white.fill(Qt::white);
        return canvas.image() == white;
    }

    QWidget window;
    FieldCanvas canvas {&window};
    QLabel statusText {&window};
    QLabel keysText {&window};
    // The recorder for the timer, the prompt and the log; the painter draws.
    RecordingPorts ports;
    ScriptedRandom random;
    FieldPainter painter;
    Game game;
};

inline const QRgb kWhite = qRgb(255, 255, 255);
inline const QRgb kBlue = qRgb(0, 0, 255);
inline const QRgb kLime = qRgb(0, 255, 0);
inline const QRgb kRed = qRgb(255, 0, 0);

inline void Ticks(Game &g, int n)
{
    for (int i = 0; i < n; ++i)
        g.tick();
}
