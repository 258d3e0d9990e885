// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// An advisory lock on a folder, shared for reading and exclusive for writing,
// held until the object goes away. The folder rather than the file is locked
// so that replacing a file by renaming a new one over it needs no check that
// the locked file is still the one under that name. The open folder is also
// what every file operation under the lock works through, so that no path
// is looked up again once the lock is held.
//
// The lock is tried once: a held lock is LockBusy at once. Waiting it out is
// the file worker's business (FileWorker), the one place that waits.

#include "files/FileResult.h"
#include "files/UniqueFd.h"

#include <QString>

class FolderLock
{
public:
    enum class Mode { Shared, Exclusive };

    FolderLock() = default;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Opens the folder and takes the lock without waiting. A folder that
    // cannot be opened fails with its reason; a held lock with LockBusy.
    FileResult acquire(const QString &folder, Mode mode);

    // The locked folder, open for reading; -1 before a successful acquire.
    int folderFd() const { return m_folder.get(); }

private:
    // Closing the descriptor releases the lock with it.
    UniqueFd m_folder;
};
