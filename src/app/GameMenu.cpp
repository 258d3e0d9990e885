// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Builds the two menus and hands back their actions for the caller to connect. Each menu and
// action gets an object name by which it can be found whatever its visible text, and menus also
// repeat their title as the accessible name. The menu bar owns the menus and they own the actions,
// so the returned pointers last no longer than the menu bar.
QMenu *namedMenu(QMenuBar &menuBar, const QString &title, const char *name)
{
    QMenu *menu = menuBar.addMenu(title);
    menu->setObjectName(QLatin1String(name));
    menu->setAccessibleName(title);
    return menu;
}

QAction *namedAction(QMenu &menu, const QString &text, const char *name, const QKeySequence &keys)
{
    QAction *action = menu.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    return action;
}

}  // namespace

GameMenu buildGameMenu(QMenuBar &menuBar, QWidget &window)
{
    GameMenu menu;
    QMenu *game = namedMenu(menuBar, QStringLiteral("Игра"), "gameMenu");
    menu.newGame = namedAction(*game, QStringLiteral("Новая игра"), "newGameAction", QKeySequence(Qt::Key_F2));
    game->addSeparator();
    menu.settings = namedAction(*game, QStringLiteral("Параметры..."), "settingsAction", QKeySequence(Qt::Key_F5));
    menu.results = namedAction(*game, QStringLiteral("Результаты..."), "resultsAction", QKeySequence(Qt::Key_F3));
    game->addSeparator();
    menu.exit = namedAction(*game, QStringLiteral("Выход"), "exitAction", QKeySequence(Qt::ALT | Qt::Key_F4));
    QMenu *help = namedMenu(menuBar, QStringLiteral("Справка"), "helpMenu");
    menu.help = namedAction(*help, QStringLiteral("Вызов справки..."), "helpAction", QKeySequence(Qt::Key_F1));

    // Window-wide keys need both steps: the context makes a key work while the window is active,
    // and adding the action ties it to the window itself. The window does not take ownership. A
    // new item has to be listed here too.
    for (QAction *action : {menu.newGame, menu.settings, menu.results, menu.exit, menu.help}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
    }
    return menu;
}
