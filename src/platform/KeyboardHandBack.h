// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QEvent;
class QWidget;

// A click on a window while one of its modal dialogs is open: Wayland's
// compositors, and KWin as an X11 window manager (its own X11 session and
// its Xwayland alike), give the clicked window the keyboard, where the
// dialog blocks every key, and the player's typing would go nowhere until
// they clicked the dialog. Called with each of the window's change events:
// when the window has just become active while a modal dialog is open, the
// dialog asks for the keyboard back once the click has been handled (Qt
// asks for the window's activation in the same turn, and the desktop
// grants the later request). Other X11 window managers (mutter, openbox)
// keep the keyboard with the dialog themselves, and a second request there
// would only race theirs: nothing is asked there.
void handKeyboardBackToDialog(QWidget *window, const QEvent *event);
