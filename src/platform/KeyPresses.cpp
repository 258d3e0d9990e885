// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeyPresses.h"

#include <QKeyEvent>
#include <QWidget>

// Filters the window's key events, swallowing both halves of the chosen key and keeping each
// release's time to judge the next press by.
KeyPresses::KeyPresses(Qt::Key key, QWidget &window) : QObject(&window), m_key(key)
{
    window.installEventFilter(this);
}

bool KeyPresses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != m_key)
        return false;
    key->accept();
    if (event->type() == QEvent::KeyRelease) {
        m_releasedAt = key->timestamp();
        return true;
    }
    // After a release at 5000, a press at 5000 emits nothing; one at 5001 does, unless Qt marked
    // it a repeat.
    const bool unmarkedRepeat = key->timestamp() != 0 && key->timestamp() == m_releasedAt;
    if (!key->isAutoRepeat() && !unmarkedRepeat)
        emit pressed();
    return true;
}
