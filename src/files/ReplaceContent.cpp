// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ReplaceContent.h"

#include "files/FilesLog.h"
#include "files/LockedEntry.h"
#include "files/TemporaryNames.h"
#include "files/UniqueFd.h"
#include "files/WriteAll.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRefusal(int error)
{
    return error == EACCES || error == EPERM;
}

// A new file in the folder, named or not. With O_TMPFILE it has no name until
// it is complete, so a crash while writing leaves nothing behind.
class TemporaryFile
{
public:
    explicit TemporaryFile(const LockedEntry &entry) : m_entry(entry) { }
    ~TemporaryFile() { discard(); }

    // errno of the failed creation, or 0.
    int create()
    {
        m_fd.reset(::openat(m_entry.folderFd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (m_fd.isValid())
            return 0;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        // A file system without unnamed files: a name of the store's own
        // pattern from the start.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = QFile::encodeName(temporaryNameFor(QFile::decodeName(m_entry.name())));
            m_fd.reset(::openat(m_entry.folderFd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (m_fd.isValid()) {
                m_name = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return m_fd.get(); }
    bool isNamed() const { return !m_name.isEmpty(); }
    const QByteArray &name() const { return m_name; }

    // Gives the unnamed file a name in the folder: `target`, or one of the
    // store's temporary names when `target` is empty. errno, or 0.
    int link(const QByteArray &target)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name
                = !target.isEmpty() ? target : QFile::encodeName(temporaryNameFor(QFile::decodeName(m_entry.name())));
            if (linkTo(name) == 0) {
                m_name = name;
                return 0;
            }
            if (errno != EEXIST || !target.isEmpty())
                return errno;
        }
        return EEXIST;
    }

    // The file is in its place now and is no longer removed.
    void keep() { m_name.clear(); }

    // Removes the name, but only while it still holds this file.
    void discard()
    {
        if (m_name.isEmpty())
            return;
        if (holdsThisFile(m_name))
            ::unlinkat(m_entry.folderFd(), m_name.constData(), 0);
        m_name.clear();
    }

    bool holdsThisFile(const QByteArray &name) const
    {
        struct stat mine
        { };
        struct stat there
        { };
        return ::fstat(m_fd.get(), &mine) == 0
            && ::fstatat(m_entry.folderFd(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
    }

private:
    int linkTo(const QByteArray &name)
    {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd.get());
        if (::linkat(AT_FDCWD, self, m_entry.folderFd(), name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != ENOENT)
            return -1;
        // No /proc: root may link the descriptor itself.
        return ::linkat(m_fd.get(), "", m_entry.folderFd(), name.constData(), AT_EMPTY_PATH);
    }

    const LockedEntry &m_entry;
    UniqueFd m_fd;
    QByteArray m_name;
};

// Writes over the file found, where it is, and cuts it to the new length.
FileResult writeInPlace(const LockedEntry &entry, QByteArrayView bytes)
{
    if (entry.kind() != EntryKind::File)
        return entry.failure(FileError::PermissionDenied, EACCES);
    UniqueFd fd;
    struct stat info
    { };
    if (const FileResult opened = entry.openFound(O_WRONLY, fd, info); !opened)
        return opened;
    if (const int error = writeAll(fd.get(), bytes, 0))
        return entry.fromErrno(error, FileError::WriteFailed);
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0 || ::fdatasync(fd.get()) != 0)
        return entry.fromErrno(errno, FileError::WriteFailed);
    qCInfo(lcFiles, "%s: the folder takes no new file, so it was written in place", qPrintable(entry.path()));
    return {};
}

// The old file's owner and group on the new one. errno, or 0.
int keepOwner(int fd, const struct stat &old)
{
    struct stat mine
    { };
    if (::fstat(fd, &mine) != 0)
        return errno;
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno;
    return 0;
}

// Puts the complete temporary file in the place of the file found. errno, 0,
// or -1 when something other than the file found turned up under the name.
int swapIntoPlace(const LockedEntry &entry, TemporaryFile &temporary)
{
    if (!temporary.isNamed()) {
        if (const int error = temporary.link({}))
            return error;
    }
    if (!entry.recheck())
        return -1;
    const int folder = entry.folderFd();
    // Exchanged rather than renamed over: should anything have been swapped
    // in between the check and now, it comes back out unharmed.
    if (::renameat2(folder, temporary.name().constData(), folder, entry.name().constData(), RENAME_EXCHANGE) == 0) {
        struct stat old
        { };
        if (::fstatat(folder, temporary.name().constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && entry.isFoundFile(old)) {
            ::unlinkat(folder, temporary.name().constData(), 0);
            temporary.keep();
            return 0;
        }
        ::renameat2(folder, temporary.name().constData(), folder, entry.name().constData(), RENAME_EXCHANGE);
        return -1;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot exchange: the check just made has to do.
    if (::renameat(folder, temporary.name().constData(), folder, entry.name().constData()) != 0)
        return errno;
    temporary.keep();
    return 0;
}

// Gives the complete temporary file the name when nothing is there.
int linkAsNew(const LockedEntry &entry, TemporaryFile &temporary)
{
    if (!temporary.isNamed()) {
        if (const int error = temporary.link(entry.name()))
            return error;
        temporary.keep();
        return 0;
    }
    const int folder = entry.folderFd();
    if (::renameat2(folder, temporary.name().constData(), folder, entry.name().constData(), RENAME_NOREPLACE) == 0) {
        temporary.keep();
        return 0;
    }
    return errno;
}

}  // namespace

FileResult replaceContent(const LockedEntry &entry, QByteArrayView bytes)
{
    const bool replacing = entry.kind() == EntryKind::File;
    if (entry.kind() == EntryKind::Other)
        return entry.failure(FileError::NotAFile);
    // A file with no write bit at all is read-only; root would write anyway.
    if (replacing && (entry.info().st_mode & 0222) == 0)
        return entry.failure(FileError::ReadOnlyFile);

    TemporaryFile temporary(entry);
    if (const int error = temporary.create()) {
        if (replacing && isRefusal(error))
            return writeInPlace(entry, bytes);
        return entry.fromErrno(error, FileError::WriteFailed);
    }
    if (const int error = writeAll(temporary.fd(), bytes))
        return entry.fromErrno(error, FileError::WriteFailed);
    if (replacing) {
        if (const int error = keepOwner(temporary.fd(), entry.info())) {
            if (!isRefusal(error))
                return entry.fromErrno(error, FileError::WriteFailed);
            // Only root gives a file away. Another user's file is better
            // written where it is; when that is refused too, the folder still
            // lets this user replace it, and it becomes this user's.
            const FileResult inPlace = writeInPlace(entry, bytes);
            if (inPlace || inPlace.error() != FileError::PermissionDenied)
                return inPlace;
        }
        // After the owner: a change of owner clears the set-id bits.
        if (::fchmod(temporary.fd(), entry.info().st_mode & 07777) != 0)
            return entry.fromErrno(errno, FileError::WriteFailed);
    }
    if (::fdatasync(temporary.fd()) != 0)
        return entry.fromErrno(errno, FileError::WriteFailed);

    const int error = replacing ? swapIntoPlace(entry, temporary) : linkAsNew(entry, temporary);
    if (error == 0)
        return {};
    if (error == -1 || error == EEXIST)
        return entry.failure(FileError::ChangedDuringWrite);
    temporary.discard();
    // A sticky folder lets this user add a file but not replace another's.
    if (replacing && isRefusal(error))
        return writeInPlace(entry, bytes);
    return entry.fromErrno(error, FileError::WriteFailed);
}
