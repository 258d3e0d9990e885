// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The drawing half of what the game reaches: the field painter draws the
// game's state, and tests record the calls instead.

#include "game/GameTypes.h"

class GameView
{
public:
    virtual ~GameView() = default;

    virtual int fieldWidth() const = 0;
    // Blanks the field at once.
    virtual void clearField() = 0;

    // One lane, the verdict of a press, shown at once.
    virtual void drawLane(int index) = 0;
    virtual void drawWelcomeScreen() = 0;
    virtual void drawPlayingScreen() = 0;
    virtual void drawVictoryScreen() = 0;
    virtual void drawDefeatScreen() = 0;

    // A game has started or ended, or the game is back on the welcome
    // screen: what a press does has changed, before the next tick draws it.
    virtual void stateChanged(GameState state) = 0;
};
