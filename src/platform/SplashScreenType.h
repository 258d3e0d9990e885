// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Makes a frameless top-level window a splash screen to the desktop: no task
// bar or window switcher lists it and it gets no title bar.
//
// Qt types such a window as a splash screen on X11 but also makes it
// transient for its own hidden leader window when it has no parent, which
// GNOME's window manager refuses with a warning at every showing. On X11 the
// window is therefore an ordinary top-level window, transient for nothing,
// that carries the splash screen type itself. Called before the window is
// first shown; it creates the native window on X11.
void typeAsSplashScreen(QWidget *window);
