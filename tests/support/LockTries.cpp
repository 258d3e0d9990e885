// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LockTries.h"

#include <QFile>

#include <atomic>
#include <dlfcn.h>
#include <sys/file.h>

namespace {

std::atomic<int> tries {0};

}  // namespace

// Stands in for the C library's flock for every caller in the process, the
// store and Qt included, and counts the calls that ask for a lock.
extern "C" int flock(int fd, int operation) noexcept
{
    using Flock = int(int, int);
    static Flock *const next = reinterpret_cast<Flock *>(::dlsym(RTLD_NEXT, "flock"));
    if (operation & (LOCK_SH | LOCK_EX))
        ++tries;
    return next(fd, operation);
}

int lockTries()
{
    return tries.load();
}

qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = io.readAll();
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
