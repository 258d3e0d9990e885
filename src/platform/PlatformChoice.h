// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// What the session tells a starting program about its desktop.
struct SessionFacts
{
    QByteArray chosenPlatform;  // QT_QPA_PLATFORM: the player's own choice
    QByteArray currentDesktop;  // XDG_CURRENT_DESKTOP, a colon-separated list
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
    QByteArray x11Display;      // DISPLAY: set where XWayland is there
};

SessionFacts currentSessionFacts();

// The Qt platform to ask for, or an empty array for Qt's own choice.
//
// On GNOME's Wayland, Qt 6 cannot tell mutter that a dialog belongs to the
// game window (the dialogs open beside it, not over it) and draws title bars
// of its own; through XWayland mutter places, stacks and decorates every
// window as on X11. So there the X11 platform comes first, with Wayland as
// the fallback should XWayland not answer. A platform the player chose is
// always kept.
QByteArray preferredPlatform(const SessionFacts &session);
