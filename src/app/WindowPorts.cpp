// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/WindowPorts.h"

#include "dialogs/InputDialog.h"
#include "files/TextHelpers.h"
#include "game/Game.h"
#include "settings/GameFiles.h"

#include <QWidget>

WindowPorts::WindowPorts(QWidget &window, TickTimer &timer, GameFiles &files)
    : m_window(window), m_timer(timer), m_files(files)
{ }

bool WindowPorts::isWindowVisible() const
{
    return m_window.isVisible();
}

void WindowPorts::askPlayerName()
{
    Game *game = m_game;
    InputDialog *prompt = ::askPlayerName(&m_window);
    // Only one prompt is open at a time in the program; a second window's
    // question then goes without an answer, as a cancelled prompt does.
    if (!prompt) {
        game->takePlayerName(QString());
        return;
    }
    QObject::connect(prompt, &InputDialog::answered, &m_window,
                     [game](const QStringList &answers) { game->takePlayerName(answers.value(0)); });
}

void WindowPorts::logPlayer(const QString &name)
{
    m_files.logLine(playerLine(name, nowText()));
}

void WindowPorts::logVictory()
{
    m_files.logLine(victoryLine());
}

void WindowPorts::logDefeat(int number)
{
    m_files.logLine(defeatLine(number));
}
