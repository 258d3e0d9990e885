#pragma once
// Whole-file text storage: a file is read at once into a line list or written
// at once from one, and the log grows by appending. Every operation locks the
// file's folder (writers exclude each other and readers); a held lock is
// retried 300 times with a random 0-9 ms pause and then reported as
// LockBusy, and a failure that no retry can cure returns at once. Each
// operation says why it did not do its work (FileResult), and logs it to the
// "migunok.files" category.

#include "files/FileResult.h"
#include "files/LineList.h"
#include "files/LookupFolded.h"

#include <QString>

// The largest file loadLines reads; a larger one is TooLarge, so it is never
// rewritten from a part of it either.
inline constexpr qint64 kMaxLoadBytes = qint64(64) << 20;

// Replaces the list's lines with the file's. Fails when no regular file is
// there (the list is then cleared) or it could not be read whole (the list is
// left as it was).
FileResult loadLines(LineList &list, const QString &path);

// Replaces the file with the list's text: the old content or the new, never
// a mix (written in place only where the folder takes no new file).
FileResult saveLines(const LineList &list, const QString &path);

// Adds one line at the end of the file, creating the file when nothing of
// that name is there; no byte already in the file is rewritten.
FileResult appendLine(const QString &path, const QString &line);

// Creates an empty file when nothing of that name exists; never empties one.
FileResult createFileIfMissing(const QString &path);
