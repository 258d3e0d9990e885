// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A file descriptor that is closed when its owner goes away, and writing a
// whole buffer to one, in pieces of at most 61440 bytes.

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) { }
    UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // Gives up ownership without closing.
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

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
