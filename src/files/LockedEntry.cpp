// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/LockedEntry.h"

#include "files/TemporaryNames.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

// Binds a store operation to one directory entry: open() locks the folder, scans it and remembers
// the chosen file's identity. openFound() and recheck() then compare what the name holds now with
// that identity, so open() must succeed first. The lock lasts as long as the object, and failures
// carry the path of the entry found.
FileResult LockedEntry::open(const FilePlace &place, FolderLock::Mode mode)
{
    m_path = place.path();
    if (const FileResult locked = m_lock.acquire(place.folder, mode); !locked)
        return locked;
    m_entry = scanFolder(m_lock.folderFd(), place.name);
    m_name = QFile::encodeName(m_entry.name);
    // The file on disk may differ in letter case from the name asked for, and messages should show
    // the real one.
    if (m_entry.kind == EntryKind::File && m_entry.name != place.name)
        m_path = FilePlace {place.folder, m_entry.name}.path();
    removeStaleTemporaries(m_lock.folderFd(), m_entry.temporaries);
    return {};
}

// Device and inode together identify a file, so a different file put under the same name does not
// match.
bool LockedEntry::isFoundFile(const struct stat &info) const
{
    return m_entry.kind == EntryKind::File && S_ISREG(info.st_mode) && info.st_dev == m_entry.info.st_dev
        && info.st_ino == m_entry.info.st_ino;
}

FileResult LockedEntry::openFound(int flags, UniqueFd &fd, struct stat &info) const
{
    fd.reset(::openat(folderFd(), m_name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        return fromErrno(errno, (flags & O_ACCMODE) == O_RDONLY ? FileError::ReadFailed : FileError::WriteFailed);
    if (::fstat(fd.get(), &info) != 0)
        return fromErrno(errno, (flags & O_ACCMODE) == O_RDONLY ? FileError::ReadFailed : FileError::WriteFailed);
    if (!isFoundFile(info))
        return failure(FileError::ChangedDuringWrite);
    return {};
}

FileResult LockedEntry::recheck() const
{
    struct stat now
    { };
    if (::fstatat(folderFd(), m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there is the expected answer only when the scan found nothing either; a file
        // that has since vanished counts as changed.
        if (errno == ENOENT && m_entry.kind == EntryKind::Missing)
            return {};
        return failure(FileError::ChangedDuringWrite, errno);
    }
    return isFoundFile(now) ? FileResult() : failure(FileError::ChangedDuringWrite);
}

FileResult LockedEntry::failure(FileError error, int systemError) const
{
    return FileResult::failure(error, m_path, systemError);
}

FileResult LockedEntry::fromErrno(int systemError, FileError otherwise) const
{
    return FileResult::fromErrno(systemError, otherwise, m_path);
}
