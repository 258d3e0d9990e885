// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the game reaches outside itself apart from the drawing: the timer that
// drives it, the window's visibility, the name prompt and the history log.
// The game window connects them; tests connect a recorder instead.

#include <QString>

class TickTimer;

class GamePorts
{
public:
    virtual ~GamePorts() = default;

    virtual TickTimer &gameTimer() = 0;
    virtual bool isWindowVisible() const = 0;

    // Opens the name prompt and returns at once: the player's answer comes
    // back later through Game::takePlayerName (empty when none was given).
    virtual void askPlayerName() = 0;
    virtual void logPlayer(const QString &name) = 0;
    virtual void logVictory() = 0;
    virtual void logDefeat(int number) = 0;
};
