// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>

// Looks at a name inside an open folder and opens it, turning each failure into a FileResult that
// carries the caller's path. The stat data from an earlier look can be handed to the open as
// `expected`; equal device and inode numbers then show that both reached one file.
bool isSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileResult lookAtRegularFile(int folderFd, const QByteArray &name, struct stat &info, const QString &path)
{
    if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return FileResult::fromErrno(errno, errno == ENOENT ? FileError::Missing : FileError::ReadFailed, path);
    if (!S_ISREG(info.st_mode))
        return FileResult::failure(FileError::NotAFile, path);
    return {};
}

FileResult openRegularFile(int folderFd, const QByteArray &name, int flags, UniqueFd &fd, struct stat &info,
                           const QString &path, const struct stat *expected)
{
    const FileError openFailed = (flags & O_ACCMODE) == O_RDONLY ? FileError::ReadFailed : FileError::WriteFailed;
    // A symlink under the name fails here with ELOOP, so it is reported as openFailed, not
    // NotAFile.
    fd.reset(::openat(folderFd, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        return FileResult::fromErrno(errno, openFailed, path);
    // Asks the descriptor, not the name, so a later rename cannot change which file is described.
    if (::fstat(fd.get(), &info) != 0)
        return FileResult::fromErrno(errno, openFailed, path);
    // Something swapped in between the look and the open.
    if (expected && (!S_ISREG(info.st_mode) || !isSameFile(info, *expected)))
        return FileResult::failure(FileError::ChangedDuringWrite, path);
    if (!S_ISREG(info.st_mode))
        return FileResult::failure(FileError::NotAFile, path);
    return {};
}
