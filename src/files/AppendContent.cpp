// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/AppendContent.h"

#include "files/LockedEntry.h"
#include "files/UniqueFd.h"
#include "files/WriteAll.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileResult writeAndSync(const LockedEntry &entry, int fd, QByteArrayView bytes, off_t sizeBefore)
{
    if (const int error = writeAll(fd, bytes)) {
        // Whatever part of the line got in goes again: the file keeps exactly
        // its old bytes.
        (void)!::ftruncate(fd, sizeBefore);
        return entry.fromErrno(error, FileError::WriteFailed);
    }
    if (::fdatasync(fd) != 0) {
        const int error = errno;
        (void)!::ftruncate(fd, sizeBefore);
        return entry.fromErrno(error, FileError::WriteFailed);
    }
    return {};
}

}  // namespace

FileResult appendContent(const LockedEntry &entry, QByteArrayView line)
{
    constexpr int kCommon = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (entry.kind() == EntryKind::Missing) {
        // O_EXCL: whatever appeared under the name since the scan is neither
        // followed nor written.
        UniqueFd fd(::openat(entry.folderFd(), entry.name().constData(), O_WRONLY | O_CREAT | O_EXCL | kCommon, 0666));
        if (!fd.isValid())
            return entry.fromErrno(errno, errno == EEXIST ? FileError::ChangedDuringWrite : FileError::WriteFailed);
        return writeAndSync(entry, fd.get(), line, 0);
    }
    if (entry.kind() != EntryKind::File)
        return entry.failure(FileError::NotAFile);
    // A file with no write bit at all is read-only; root would write anyway.
    if ((entry.info().st_mode & 0222) == 0)
        return entry.failure(FileError::ReadOnlyFile);

    // Read and write: a file this user may not read is not written either,
    // and the last two bytes say whether the last line is complete.
    UniqueFd fd;
    struct stat info
    { };
    if (const FileResult opened = entry.openFound(O_RDWR | O_APPEND, fd, info); !opened)
        return opened;

    char tail[2] = {};
    const off_t size = info.st_size;
    if (size >= 2 && ::pread(fd.get(), tail, 2, size - 2) != 2)
        return entry.fromErrno(errno, FileError::ReadFailed);
    QByteArray bytes;
    if (size > 0 && !(size >= 2 && tail[0] == '\r' && tail[1] == '\n'))
        bytes = "\r\n";
    bytes += line;
    return writeAndSync(entry, fd.get(), bytes, size);
}
