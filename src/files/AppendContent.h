// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Adding bytes at the end of the locked entry, never touching a byte that is
// already there.

#include "files/FileResult.h"

#include <QByteArrayView>

class LockedEntry;

// Appends one line (its bytes with their CR LF) to the file found, or creates
// the file with it when nothing is there. When the file does not end with
// CR LF, CR LF goes first, so the line never runs on from a last line that
// was cut short. Nothing is read but the last two bytes, so the cost does not
// grow with the file. A failed write is cut back off; a crash part way can
// leave at most part of the new line.
FileResult appendContent(const LockedEntry &entry, QByteArrayView line);
