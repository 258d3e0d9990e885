// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Replacing the locked entry's content as a whole.

#include "files/FileResult.h"

#include <QByteArrayView>

class LockedEntry;

// Writes the bytes to a new file in the same folder, gives it the old file's
// owner, group and permission bits, flushes it to disk and only then puts it
// in the old one's place: a crash or a full disk leaves the old content or
// the new, never a mix. A rewrite breaks hard links: the other names keep
// the old content.
//
// When the folder takes no new file from this user (a shared or system
// folder) but the file itself is writable, or the new file could not be
// given the old owner, the file is written in place instead: it keeps its
// owner and links, but a crash part way can leave a mix.
//
// Anything swapped in under the name meanwhile is never followed or replaced.
FileResult replaceContent(const LockedEntry &entry, QByteArrayView bytes);
