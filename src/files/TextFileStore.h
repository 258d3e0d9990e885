// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whole-file text storage: a file is read at once into a line list or written
// at once from one, and the log grows by appending. Every operation locks the
// file's folder (writers exclude each other and readers) with one try: a
// held lock is LockBusy at once, for the file worker to wait out. Each
// operation says why it did not do its work (FileResult), and logs it to the
// "migunok.files" category. Each takes the file's place: its folder and
// name.

#include "files/FileResult.h"
#include "files/LineList.h"
#include "files/LockedFolder.h"

#include <QString>

// The largest file loadLines reads; a larger one is TooLarge, so it is never
// rewritten from a part of it either.
inline constexpr qint64 kMaxLoadBytes = qint64(64) << 20;

// Replaces the list's lines with the file's. Fails when no regular file is
// there (the list is then cleared) or it could not be read whole (the list is
// left as it was). A file of more than `maxBytes` bytes, or that cuts into
// more than `maxLines` lines (when not negative), is TooLarge.
FileResult loadLines(LineList &list, const FilePlace &place, qint64 maxBytes = kMaxLoadBytes, int maxLines = -1);

// Replaces the file with the list's text: the old content or the new, never
// a mix (written in place only where the folder takes no new file).
FileResult saveLines(const LineList &list, const FilePlace &place);

// Adds one line at the end of the file, creating the file when nothing of
// that name is there; no byte already in the file is rewritten.
FileResult appendLine(const FilePlace &place, const QString &line);

// Creates an empty file when nothing of that name exists; never empties one.
FileResult createFileIfMissing(const FilePlace &place);
