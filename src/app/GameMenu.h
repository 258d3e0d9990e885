// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game window's menu bar: "Игра" and "Справка" with their items and
// keys, in the order the player sees them. The window connects the actions.

class QAction;
class QMenuBar;
class QWidget;

struct GameMenu
{
    QAction *newGame = nullptr;
    QAction *settings = nullptr;
    QAction *results = nullptr;
    QAction *exit = nullptr;
    QAction *help = nullptr;
};

// Fills `menuBar`; the keys work wherever the focus is in `window`, the
// field included.
GameMenu buildGameMenu(QMenuBar &menuBar, QWidget &window);
