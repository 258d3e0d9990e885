#pragma once
// An advisory lock on a folder, shared for reading and exclusive for writing,
// held until the object goes away. The folder rather than the file is locked
// so that replacing a file by renaming a new one over it needs no check that
// the locked file is still the one under that name. The open folder is also
// what every file operation under the lock works through, so that no path
// is looked up again once the lock is held.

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
    ~FolderLock();

    // Tries 300 times while another holder keeps the lock, pausing
    // sharedRandom().bounded(10) ms after every failed try, and then fails
    // with LockBusy. A folder that cannot be opened fails at once.
    FileResult acquire(const QString &folder, Mode mode);

    // The locked folder, open for reading; -1 before a successful acquire.
    int folderFd() const { return m_folder.get(); }

private:
    UniqueFd m_folder;
};

// While one is alive, every acquire on the same thread tries once and does
// not pause: for a caller that waits out a held lock on its own terms, such
// as a timer that must not stall the window it runs in.
class SingleLockTry
{
public:
    SingleLockTry();
    SingleLockTry(const SingleLockTry &) = delete;
    SingleLockTry &operator=(const SingleLockTry &) = delete;
    ~SingleLockTry();

private:
    bool m_previous;
};
