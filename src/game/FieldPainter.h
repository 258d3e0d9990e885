// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Draws the game on the playing field and writes the two status texts: the
// drawing half of what the game reaches, turning lane states into colours.

#include "game/GameView.h"

#include <QString>

class FieldCanvas;
class Game;
class QLabel;

class FieldPainter : public GameView
{
public:
    FieldPainter(FieldCanvas &field, QLabel &statusText, QLabel &keysText, const Game &game);

    int fieldWidth() const override;
    void clearField() override;

    void drawLane(int index) override;
    void drawWelcomeScreen() override;
    void drawPlayingScreen() override;
    void drawVictoryScreen() override;
    void drawDefeatScreen() override;
    void stateChanged(GameState state) override;

private:
    void paintLane(int index);

    FieldCanvas &m_field;
    QLabel &m_statusText;
    QLabel &m_keysText;
    const Game &m_game;
};

// Sets a status text; a CR starts a new line. The same text again changes nothing.
void setStatusText(QLabel &label, const QString &text);
