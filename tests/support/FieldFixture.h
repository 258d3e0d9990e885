// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A real game drawing on an offscreen 600 x 500 field inside a window, with
// the two status labels beside it, and helpers to read the field back in
// logical pixels. The same tests run at a device pixel ratio of 1 and, with
// QT_SCALE_FACTOR=2, of 2: a logical pixel is then 2 x 2 device pixels.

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
    FieldTest() : painter(canvas, statusText, keysText), game(ports, painter, random)
    {
        ports.answer = QStringLiteral("Вася");
        ports.game = &game;
        random.script = std::deque<int>(300, 0);
        window.resize(900, 500);
        canvas.setGeometry(0, 0, 600, 500);
        window.show();
    }

    // Device pixels per logical pixel, along each axis.
    int Ratio() const { return qRound(canvas.image().devicePixelRatio()); }

    // The colour of one logical pixel. Every device pixel of it must have
    // that colour: a shape's edges lie on logical pixels at every ratio.
    QRgb Pixel(int x, int y) const
    {
        const QImage &image = canvas.image();
        const int r = Ratio();
        const QRgb first = image.pixel(x * r, y * r);
        for (int dy = 0; dy < r; ++dy)
            for (int dx = 0; dx < r; ++dx)
                if (image.pixel(x * r + dx, y * r + dy) != first) {
                    ADD_FAILURE() << "logical pixel " << x << "," << y << " is not of one colour";
                    return qRgba(0, 0, 0, 0);
                }
        return first;
    }

    // Device pixels in the logical rectangle that satisfy the test, counted
    // in logical pixels (a 2 x 2 block counts 1 at a ratio of 2).
    int Count(const QRect &area, const std::function<bool(QColor)> &test) const
    {
        const QImage &image = canvas.image();
        const int r = Ratio();
        int count = 0;
        for (int y = area.top() * r; y < (area.bottom() + 1) * r; ++y)
            for (int x = area.left() * r; x < (area.right() + 1) * r; ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count / (r * r);
    }

    bool AllWhite() const
    {
        QImage white(QSize(600, 500) * Ratio(), QImage::Format_RGB32);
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
