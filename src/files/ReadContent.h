// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading the locked entry's bytes.

#include "files/FileResult.h"

#include <QByteArray>

class LockedEntry;

// Reads the regular file found, in pieces of 61440 bytes, each cut at its
// first NUL. A file of more than `limit` bytes is TooLarge and is not read.
// A read error part way fails the whole read: loading half a file and
// writing it back would cut the file short.
FileResult readContent(const LockedEntry &entry, qint64 limit, QByteArray &collected);
