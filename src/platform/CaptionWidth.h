// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>

#include <functional>
#include <optional>

class QString;
class QWidget;

// Whether the program draws a window's title bar itself, on the platform of
// that name, with the window's frame margins as Qt reports them (none before
// the window exists). Qt's Wayland plugin draws its own bar unless the
// compositor takes the decoration over (KWin does, through xdg-decoration),
// and its frame margins are then 0; that answer can come only after the
// window is first shown, so until then the bar is taken to be Qt's. Under
// X11 the window manager draws every title bar.
bool drawsOwnTitleBar(const QString &platformName, std::optional<QMargins> frameMargins);

// The narrowest client area in which Qt's own title bar shows the caption whole.
int ownTitleBarClientWidth(const QString &caption);

// Calls fit with the client width the window needs: contentWidth, or wider
// where the program draws the title bar and the caption would not fit beside
// its buttons. Called now, and again whenever the window turns out to have
// the other kind of title bar than last time.
void fitCaptionWidth(QWidget *window, int contentWidth, std::function<void(int clientWidth)> fit);
