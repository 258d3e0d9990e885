// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Finding a file by its case-folded name: the folder is scanned and every
// entry whose FoldCase equals the FoldCase of the name is looked at without
// following it. Only regular files count; when several match, the exact
// spelling wins. Symlinks never count, so outside input cannot steer a write.

#include "files/FilePlace.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>

// What a case-folded scan of a file's folder finds under the file's name.
enum class EntryKind {
    Missing,  // nothing of that name, in any case
    File,     // a regular file; actualPath is the entry to use
    Other,    // only something that is not a usable file (directory, FIFO,
              // socket, device, symlink), or a folder that cannot be looked
              // into: never read, created over or replaced
};

struct FoldedEntry
{
    EntryKind kind = EntryKind::Missing;
    QString actualPath;  // set for File
};

FoldedEntry lookupFolded(const FilePlace &place);
FoldedEntry lookupFolded(const QString &path);

// True when a regular file whose folded name equals the folded name part of
// the path exists in the path's folder. The process's current folder is
// never changed: every file is reached through its own folder.
bool fileExistsFolded(const QString &path);

// One scan of an open folder for a file name.
struct FolderEntry
{
    EntryKind kind = EntryKind::Missing;
    QString name;                   // the entry found (File), else the name asked for
    struct stat info = {};          // of the entry found (File)
    QList<QByteArray> temporaries;  // entries named like the store's temporary files for this name
};

FolderEntry scanFolder(int folderFd, const QString &fileName);
