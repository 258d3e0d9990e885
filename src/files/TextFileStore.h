#pragma once
// Whole-file text storage. Files are read at once into a line list, written at
// once from one, or extended by one line by reading and rewriting the whole
// file; nothing stays open between calls. Writers exclude each other and
// readers, a held lock is retried 300 times with a bounded(10) ms pause, and a
// failure that no retry can cure returns at once.

#include "files/LineList.h"

#include <QString>

// What a case-folded scan of a file's folder finds under the file's name.
enum class EntryKind {
    Missing,  // nothing of that name, in any case
    File,     // a regular file; ActualPath is the entry to use
    Other,    // only something that is not a usable file (directory, FIFO,
              // socket, device, symlink), or a folder that cannot be looked
              // into: never read, created over or replaced
};

struct FoldedEntry
{
    EntryKind Kind = EntryKind::Missing;
    QString ActualPath;  // set for File
};

FoldedEntry LookupFolded(const QString &path);

// True when a regular file whose folded name equals the folded name part of
// the path exists in the path's folder. Leaves the process in that folder.
bool FileExistsFolded(const QString &path);

// Replaces the list's lines with the file's. False when no regular file is
// there (the list is then cleared) or it could not be read (the list is left
// as it was); a read error part way counts as not read.
bool LoadLines(LineList &list, const QString &path);

// Replaces the file atomically with the list's text: the old content or the
// new, never a mix. False when it could not be written.
bool SaveLines(const LineList &list, const QString &path);

// Adds one line at the end of the file under one lock, so that two programs
// appending at once lose nothing. A file that exists but cannot be read is
// left untouched.
void AppendLine(const QString &path, const QString &line);

// Creates an empty file when nothing of that name exists; never empties one.
void CreateFileIfMissing(const QString &path);
