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

// The recorder, with the drawing connected as the game window connects it.
class DrawingPorts : public RecordingPorts
{
public:
    void DrawLane(int index) override { painter->DrawLane(index); }
    void DrawWelcomeScreen() override { painter->DrawWelcomeScreen(); }
    void DrawPlayingScreen() override { painter->DrawPlayingScreen(); }
    void DrawVictoryScreen() override { painter->DrawVictoryScreen(); }
    void DrawDefeatScreen() override { painter->DrawDefeatScreen(); }
    void RepaintField() override { canvas->Repaint(); }

    FieldPainter *painter = nullptr;
    FieldCanvas *canvas = nullptr;
};

class FieldTest : public ::testing::Test
{
protected:
    FieldTest() : game(ports, random), painter(canvas, label2, label3, game)
    {
        ports.painter = &painter;
        ports.canvas = &canvas;
        ports.answer = QStringLiteral("Вася");
        random.script = std::deque<int>(300, 0);
        window.resize(900, 500);
        canvas.setGeometry(0, 0, 600, 500);
        window.show();
    }

    QRgb Pixel(int x, int y) const { return canvas.Image().pixel(x, y); }

    // Pixels in the rectangle that satisfy the test.
    int Count(const QRect &area, const std::function<bool(QColor)> &test) const
    {
        const QImage &image = canvas.Image();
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
        return canvas.Image() == white;
    }

    QWidget window;
    FieldCanvas canvas {&window};
    QLabel label2 {&window};
    QLabel label3 {&window};
    DrawingPorts ports;
    ScriptedRandom random;
    Game game;
    FieldPainter painter;
};

inline const QRgb kWhite = ToQColor(clWhite).rgb();
inline const QRgb kBlue = ToQColor(clBlue).rgb();
inline const QRgb kLime = ToQColor(clLime).rgb();
inline const QRgb kRed = ToQColor(clRed).rgb();

inline void Ticks(Game &g, int n)
{
    for (int i = 0; i < n; ++i)
        g.Timer1Timer();
}
