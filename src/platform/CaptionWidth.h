// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

// The narrowest client area in which a window's title bar shows the caption
// whole, where the program draws that title bar itself; 0 where the window
// manager draws it.
int captionClientWidth(const QString &caption);
