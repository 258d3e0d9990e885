#pragma once
// An advisory lock on a folder, shared for reading and exclusive for writing,
// held until the object goes away. The folder rather than the file is locked
// so that replacing a file by renaming a new one over it needs no check that
// the locked file is still the one under that name.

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
    // sharedRandom().bounded(10) ms after every failed try. A folder that
    // cannot be opened, or any other error, fails at once.
    bool Acquire(const QString &folder, Mode mode);

private:
    int fd_ = -1;
};
