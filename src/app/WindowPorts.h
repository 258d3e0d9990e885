// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the game reaches through its window: the window's game timer and
// visibility, the name prompt over the window, and the history log, whose
// lines are made at once, with the time of the event, and written on the
// file thread however long the disk or the lock takes.

#include "game/GamePorts.h"

class Game;
class GameFiles;
class QWidget;

class WindowPorts : public GamePorts
{
public:
    WindowPorts(QWidget &window, TickTimer &timer, GameFiles &files);

    // The game the prompt's answer goes to.
    void setGame(Game &game) { m_game = &game; }

    TickTimer &gameTimer() override { return m_timer; }
    bool isWindowVisible() const override;
    void askPlayerName() override;
    void logPlayer(const QString &name) override;
    void logVictory() override;
    void logDefeat(int number) override;

private:
    QWidget &m_window;
    TickTimer &m_timer;
    GameFiles &m_files;
    Game *m_game = nullptr;
};
