// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The folder lock held by the test, the way another copy of the program
// holds it, until Release() or the end of the scope.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class HeldLock
{
public:
    explicit HeldLock(const QString &folder, int operation = LOCK_EX)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << "cannot open " << folder.toStdString();
        EXPECT_EQ(::flock(m_fd, operation | LOCK_NB), 0) << "the lock on " << folder.toStdString() << " is taken";
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};
