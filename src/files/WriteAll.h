// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writing a whole buffer to a descriptor, in pieces of at most 61440 bytes.

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

inline constexpr qsizetype kFileChunkSize = 61440;

// 0 when every byte was written, else the errno of the failed write.
// Writes at `offset` when it is not negative, else at the file position.
inline int writeAll(int fd, QByteArrayView bytes, off_t offset = -1)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const size_t piece = size_t(std::min(kFileChunkSize, bytes.size() - done));
        const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, piece)
                                     : ::pwrite(fd, bytes.data() + done, piece, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}
