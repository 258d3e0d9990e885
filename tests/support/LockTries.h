// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Counts what the store does rather than how long it takes: the folder-lock
// tries (every flock() that asks for a lock) and the bytes read, in this whole
// process. A test links LockTries.cpp only where it wants flock() counted.

#include <QtGlobal>

// FolderLock's count of tries before it reports a held lock as busy: one,
// since only the file worker waits a held lock out.
inline constexpr int kStoreLockTries = 1;

// flock() calls that asked for a shared or an exclusive lock so far.
int lockTries();

// Bytes this process has read through read() and its kind so far
// (/proc/self/io's rchar), or -1 without /proc.
qint64 bytesReadSoFar();

// The number of lock tries and the bytes read while `step` ran.
struct StoreWork
{
    int lockTries = 0;
    qint64 bytesRead = 0;
};
template<typename Step>
StoreWork workOf(Step &&step)
{
    const int tries = lockTries();
    const qint64 read = bytesReadSoFar();
    step();
    return {lockTries() - tries, bytesReadSoFar() - read};
}
