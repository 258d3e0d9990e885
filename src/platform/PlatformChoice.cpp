// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/PlatformChoice.h"

#include <QList>
#include <QtGlobal>

// Reads the session's environment afresh at each call and derives the platform request from those
// values alone.
SessionFacts currentSessionFacts()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

QByteArray preferredPlatform(const SessionFacts &session)
{
    // A variable set to nothing counts as unset here.
    if (!session.chosenPlatform.isEmpty() || session.waylandDisplay.isEmpty() || session.x11Display.isEmpty())
        return {};
    // "ubuntu:GNOME", "GNOME-Classic:GNOME", "GNOME".
    for (const QByteArray &desktop : session.currentDesktop.split(':')) {
        // Whole entries are compared: "ubuntu:GNOME" matches on its second, "GNOME-Classic" alone
        // does not.
        if (desktop.compare("GNOME", Qt::CaseInsensitive) == 0)
            return QByteArrayLiteral("xcb;wayland");
    }
    return {};
}
