// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Places a window so that it stands in the middle of its screen's free area,
// frame included as far as the window system has reported the frame, as a
// window that asks to be centred on the screen expects. A window larger than
// the free area is put at its top-left corner in that direction instead.
void moveToScreenCenter(QWidget *window);

// Centres the window every time it is shown, once its size is final, and
// again when the window manager reports the frame it put around it (that
// comes only after the window is on the screen). Where the window system
// places windows itself (Wayland), the request has no effect.
void centreWhenShown(QWidget *window);
