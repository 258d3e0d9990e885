// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Draws the game on the playing field and writes the two status texts: the
// drawing half of what the game reaches, turning the lanes it is handed
// into colours. It keeps nothing of the game.

#include "game/GameView.h"

#include <QString>

class FieldCanvas;
class QLabel;

class FieldPainter : public GameView
{
public:
    FieldPainter(FieldCanvas &field, QLabel &statusText, QLabel &keysText);

    int fieldWidth() const override;
    void clearField() override;

    void drawLane(const QList<Lane> &lanes, int currentLane, int index) override;
    void drawWelcomeScreen(const QString &player) override;
    void drawPlayingScreen(const QList<Lane> &lanes, int currentLane, const QString &player) override;
    void drawVictoryScreen(const QString &player) override;
    void drawDefeatScreen(const QString &player) override;
    void stateChanged(GameState state) override;

private:
    void paintLane(const QList<Lane> &lanes, int currentLane, int index);

    FieldCanvas &m_field;
    QLabel &m_statusText;
    QLabel &m_keysText;
};

// Sets a status text; a CR starts a new line. The same text again changes nothing.
void setStatusText(QLabel &label, const QString &text);
