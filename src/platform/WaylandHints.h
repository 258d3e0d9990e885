// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Tells the compositor, each time the window is shown, that it is only to be
// looked at: it takes no keyboard and stays out of the task bar and the
// window switcher, in the middle of its screen. Wayland has no window type for that; KWin lets a client
// say so through KDE's plasma-shell protocol. Where the compositor offers
// no such protocol (weston, mutter), or under X11, where the window's type
// says it, nothing changes; nor in a build without KDE's protocol files.
void keepOutOfTheWay(QWidget *window);
