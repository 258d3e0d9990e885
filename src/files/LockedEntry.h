// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The preamble of every store operation: lock the file's folder, scan it for
// the file's case-folded name, choose the entry, and clear away temporary
// files that killed writers left. Everything after works through the locked
// folder's descriptor and the entry's name in it, never through the path.

#include "files/FilePlace.h"
#include "files/FileResult.h"
#include "files/FolderLock.h"
#include "files/LookupFolded.h"
#include "files/UniqueFd.h"

#include <QByteArray>
#include <QString>

class LockedEntry
{
public:
    FileResult open(const FilePlace &place, FolderLock::Mode mode);

    int folderFd() const { return m_lock.folderFd(); }
    EntryKind kind() const { return m_entry.kind; }
    // The entry's name in the folder: the one found, or the path's own when
    // nothing is there; empty when the path names no file.
    const QByteArray &name() const { return m_name; }
    // Of the regular file found.
    const struct stat &info() const { return m_entry.info; }
    // The entry's full path, for messages.
    QString path() const { return m_path; }

    // True when `info` describes the very file that was found.
    bool isFoundFile(const struct stat &info) const;
    // Opens the file found with `flags` (O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC
    // added), never following a symlink or hanging on a FIFO swapped in since
    // the scan, and checks that what opened is that very file. `info` gets
    // what the open file is now.
    FileResult openFound(int flags, UniqueFd &fd, struct stat &info) const;
    // Looks at the name again without following it: NoError when it still
    // holds the file found (or, when nothing was found, still nothing).
    FileResult recheck() const;

    FileResult failure(FileError error, int systemError = 0) const;
    FileResult fromErrno(int systemError, FileError otherwise) const;

private:
    FolderLock m_lock;
    FolderEntry m_entry;
    QByteArray m_name;
    QString m_path;
};
