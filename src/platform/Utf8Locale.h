// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Makes the C library's character type UTF-8 when the locale's encoding is
// something else (LANG=C, LC_ALL=C). Qt itself works in UTF-8 whatever the
// locale, but Xlib converts the legacy window title (WM_NAME) with the C
// library's character type, and under plain ASCII the Cyrillic titles reach
// the window manager garbled. Only the character type changes: numbers,
// dates and messages keep the user's locale.
void useUtf8CharacterType();
