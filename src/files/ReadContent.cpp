// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ReadContent.h"

#include "files/LockedEntry.h"
#include "files/UniqueFd.h"
#include "files/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Gathers the bytes in a local array and moves them to `collected` only once the end of the file
// is reached, so a failure on the way leaves the caller's array as it was.
FileResult readContent(const LockedEntry &entry, qint64 limit, QByteArray &collected)
{
    UniqueFd fd;
    struct stat info
    { };
    if (const FileResult opened = entry.openFound(O_RDONLY, fd, info); !opened)
        return opened;
    if (info.st_size > limit)
        return entry.failure(FileError::TooLarge);

    QByteArray bytes;
    // Bounded by `limit`, because the size check comes first.
    bytes.reserve(qsizetype(info.st_size));
    QByteArray buffer(kFileChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), size_t(kFileChunkSize));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return entry.fromErrno(errno, FileError::ReadFailed);
        }
        if (n == 0)
            break;
        // The file may have grown since it was measured.
        total += n;
        // Counts the bytes read, including those dropped after a NUL: with a limit of 10, ten
        // bytes pass and an eleventh fails.
        if (total > limit)
            return entry.failure(FileError::TooLarge);
        const QByteArrayView piece(buffer.constData(), n);
        // A NUL ends only its own piece: "ab\0cd" adds "ab", and the next piece follows straight
        // after it.
        const qsizetype nul = piece.indexOf('\0');
        bytes.append(nul >= 0 ? piece.first(nul) : piece);
    }
    collected = std::move(bytes);
    return {};
}
