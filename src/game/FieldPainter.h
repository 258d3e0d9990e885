#pragma once
// Draws the game on the playing field and writes the two status texts.

#include <QString>

class FieldCanvas;
class Game;
class QLabel;

class FieldPainter
{
public:
    FieldPainter(FieldCanvas &field, QLabel &label2, QLabel &label3, const Game &game);

    void DrawLane(int index);
    void DrawWelcomeScreen();
    void DrawPlayingScreen();
    void DrawVictoryScreen();
    void DrawDefeatScreen();

private:
    FieldCanvas &field_;
    QLabel &label2_;
    QLabel &label3_;
    const Game &game_;
};

// Sets a status text; a CR starts a new line. The same text again changes nothing.
void SetCaption(QLabel &label, const QString &text);
