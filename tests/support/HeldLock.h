// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The folder lock held the way another copy of the program holds it, until
// Release() or the end of the scope. A test asserts Held() before it counts
// on the lock.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class HeldLock
{
public:
    explicit HeldLock(const QString &folder, int operation = LOCK_EX)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, operation | LOCK_NB) != 0)
            Release();
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    // The folder could be opened and the lock taken at once.
    bool Held() const { return m_fd >= 0; }

    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};
