// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The drawing half of what the game reaches: the game hands over what each
// drawing shows, the field painter draws it, and tests record the calls
// instead.

#include "game/GameTypes.h"

#include <QList>
#include <QString>

class GameView
{
public:
    virtual ~GameView() = default;

    virtual int fieldWidth() const = 0;
    // Blanks the field at once.
    virtual void clearField() = 0;

    // The lane with this index of the column, the verdict of a press, shown
    // at once. `currentLane` is the index of the lane that blinks (-1 once
    // the top lane was hit).
    virtual void drawLane(const QList<Lane> &lanes, int currentLane, int index) = 0;
    virtual void drawWelcomeScreen(const QString &player) = 0;
    // Every lane of the column, then the status line.
    virtual void drawPlayingScreen(const QList<Lane> &lanes, int currentLane, const QString &player) = 0;
    virtual void drawVictoryScreen(const QString &player) = 0;
    virtual void drawDefeatScreen(const QString &player) = 0;

    // A game has started or ended, or the game is back on the welcome
    // screen: what a press does has changed, before the next tick draws it.
    virtual void stateChanged(GameState state) = 0;
};
