#include "files/LockedEntry.h"

#include "files/TemporaryNames.h"
#include "files/TextHelpers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

FileResult LockedEntry::open(const QString &path, FolderLock::Mode mode)
{
    const QString folder = folderOf(path);
    const QString fileName = fileNameOf(path);
    m_path = path;
    if (const FileResult locked = m_lock.acquire(folder, mode); !locked)
        return locked;
    m_entry = scanFolder(m_lock.folderFd(), fileName);
    m_name = QFile::encodeName(m_entry.name);
    if (m_entry.kind == EntryKind::File)
        m_path = joinPath(folder, m_entry.name);
    removeStaleTemporaries(m_lock.folderFd(), m_entry.temporaries);
    return {};
}

bool LockedEntry::isFoundFile(const struct stat &info) const
{
    return m_entry.kind == EntryKind::File && S_ISREG(info.st_mode) && info.st_dev == m_entry.info.st_dev
        && info.st_ino == m_entry.info.st_ino;
}

FileResult LockedEntry::recheck() const
{
    struct stat now
    { };
    if (::fstatat(folderFd(), m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT && m_entry.kind == EntryKind::Missing)
            return {};
        return failure(FileError::ChangedDuringWrite, errno);
    }
    return isFoundFile(now) ? FileResult() : failure(FileError::ChangedDuringWrite);
}

FileResult LockedEntry::failure(FileError error, int systemError) const
{
    return FileResult::failure(error, m_path, systemError);
}

FileResult LockedEntry::fromErrno(int systemError, FileError otherwise) const
{
    return FileResult::fromErrno(systemError, otherwise, m_path);
}
