// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the results database knows of the files under its name, looked at
// without SQLite and without opening them where that could disturb a lock:
// which file the name reaches, the companions SQLite keeps beside it (the
// write-ahead log "-wal" and its shared memory "-shm", or the rollback
// journal "-journal"), whether those belong to the file now at the name,
// what its header says of its journal, and whether the file system can be
// trusted with shared memory.
//
// A -wal, -shm or -journal is applied by SQLite to whatever file has the
// name beside it. One left by another file (the database was deleted,
// moved or replaced while a copy had it open, or after a crash) would be
// applied to the wrong one and break it, so one is taken for the file's own
// only where nothing shows otherwise, and refused where something does:
// - there is no file under the name (one is about to be made);
// - it was made before the file now under the name (birth times, where the
//   file system keeps them);
// - another process holds its -shm but no lock on the file under the name.
// Nothing beside the file is ever removed or changed here, and no file is
// opened: closing any descriptor of a file lets go of every lock this
// process holds on it, SQLite's included.

#include "files/FileResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

// Where a file stands: the same device and inode is the same file.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

// The entry at `path` (not followed): a regular file's identity, or nothing
// when there is none or it is something else.
std::optional<FileIdentity> regularFileAt(const QByteArray &path);

// The companions SQLite may keep beside the database at `path`.
QList<QByteArray> companionPaths(const QByteArray &path);
QByteArray walPath(const QByteArray &path);
QByteArray shmPath(const QByteArray &path);

// Whether shared memory mapped from a file on a file system of this type
// (statfs's f_type) is safe: not on network file systems (NFS, SMB, CIFS,
// 9p, AFS, Ceph and the like) nor on FUSE, where a mapped page may never be
// filled or another machine never sees it.
bool sharedMemoryTrusted(long fileSystemType);
// The same for the file system the open folder or file `fd` is on.
bool sharedMemoryTrustedAt(int fd);

// Whether the companions beside the database at `path` may meet it.
// `databaseExists`: there is a file under the name (else one is to be made).
// A companion that is not a regular file is NotAFile, one of another file
// ForeignJournal, each with the companion's own path in `shownPath`'s form.
FileResult checkCompanions(const QByteArray &path, const QString &shownPath, bool databaseExists);

// The journal the database's header (its first 100 bytes) names.
enum class HeaderJournal {
    None,      // an empty file, or too short to be a database
    Rollback,  // a rollback journal (or anything but the write-ahead log)
    Wal,       // the write-ahead log
};
HeaderJournal headerJournal(QByteArrayView header);

// The links of the file that this process has open as `file`, looked up
// among its open descriptors without opening it again (which would let go
// of every lock the process holds on it); nothing when none is open.
std::optional<nlink_t> linksOfOpenFile(const FileIdentity &file);

// The processes that hold a lock on the file (any range), from /proc/locks.
QList<qint64> lockHolders(const FileIdentity &file);
