// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextFileStore.h"

#include "files/LockedFolder.h"
#include "files/UniqueFd.h"
#include "platform/TextCodec.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNoFollow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
// Tries at a fresh random temporary name before giving up on the folder.
constexpr int kTemporaryNameTries = 100;

bool isRefusal(int error)
{
    return error == EACCES || error == EPERM;
}

// A file with no write bit at all is read-only; root would write anyway.
bool isReadOnlyFile(const LockedEntry &entry)
{
    return entry.kind() == EntryKind::File && (entry.info().st_mode & 0222) == 0;
}

// Makes `name` in the locked folder, only where nothing of that name is:
// whatever appeared under it since the scan is neither followed nor written.
UniqueFd createExclusive(const LockedEntry &entry, const QByteArray &name)
{
    return UniqueFd(::openat(entry.folderFd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | kNoFollow, 0666));
}

// Locks the folder for a write and finds the entry the write goes to.
FileResult openForWrite(const FilePlace &place, LockedEntry &entry)
{
    if (const FileResult locked = entry.open(place, FolderLock::Mode::Exclusive); !locked)
        return locked;
    if (entry.kind() == EntryKind::Other)
        return entry.failure(FileError::NotAFile);
    if (entry.name().isEmpty())
        return entry.failure(FileError::InvalidName);
    return {};
}

// The lines the bytes cut into, as LineList cuts them: CR LF, a lone CR and
// a lone LF each end one line, and text after the last line end is a line.
qsizetype lineCountOf(const QByteArray &bytes)
{
    qsizetype lines = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        ++lines;
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
    }
    if (size > 0 && bytes[size - 1] != '\r' && bytes[size - 1] != '\n')
        ++lines;
    return lines;
}

FileResult logged(const char *operation, const FileResult &result)
{
    logFileResult(operation, result);
    return result;
}

FileResult noCodec(const FilePlace &place)
{
    return FileResult::failure(FileError::NoCodec, place.path());
}

// Reads the regular file found, in pieces of 61440 bytes, each cut at its
// first NUL. A file of more than `limit` bytes is TooLarge and is not read.
// A read error part way fails the whole read: loading half a file and
// writing it back would cut the file short.
FileResult readContent(const LockedEntry &entry, qint64 limit, QByteArray &collected)
{
    UniqueFd fd;
    struct stat info
    { };
    if (const FileResult opened = entry.openFound(O_RDONLY, fd, info); !opened)
        return opened;
    if (info.st_size > limit)
        return entry.failure(FileError::TooLarge);
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    QByteArray buffer(kFileChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), size_t(kFileChunkSize));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return entry.fromErrno(errno, FileError::ReadFailed);
        }
        if (n == 0)
            break;
        // The file may have grown since it was measured.
        total += n;
        if (total > limit)
            return entry.failure(FileError::TooLarge);
        const QByteArrayView piece(buffer.constData(), n);
        const qsizetype nul = piece.indexOf('\0');
        bytes.append(nul >= 0 ? piece.first(nul) : piece);
    }
    collected = std::move(bytes);
    return {};
}

FileResult writeAndSync(const LockedEntry &entry, int fd, QByteArrayView bytes, off_t sizeBefore)
{
    if (const int error = writeAll(fd, bytes)) {
        // Whatever part of the line got in goes again: the file keeps exactly
        // its old bytes.
        (void)!::ftruncate(fd, sizeBefore);
        return entry.fromErrno(error, FileError::WriteFailed);
    }
    if (::fdatasync(fd) != 0) {
        const int error = errno;
        (void)!::ftruncate(fd, sizeBefore);
        return entry.fromErrno(error, FileError::WriteFailed);
    }
    return {};
}

// Appends one line (its bytes with their CR LF) to the file found, or creates
// the file with it when nothing is there. When the file does not end with
// CR LF, CR LF goes first, so the line never runs on from a last line that
// was cut short. Nothing is read but the last two bytes, so the cost does not
// grow with the file. A failed write is cut back off; a crash part way can
// leave at most part of the new line.
FileResult appendContent(const LockedEntry &entry, QByteArrayView line)
{
    if (entry.kind() == EntryKind::Missing) {
        const UniqueFd fd = createExclusive(entry, entry.name());
        if (!fd.isValid())
            return entry.fromErrno(errno, errno == EEXIST ? FileError::ChangedDuringWrite : FileError::WriteFailed);
        return writeAndSync(entry, fd.get(), line, 0);
    }
    if (isReadOnlyFile(entry))
        return entry.failure(FileError::ReadOnlyFile);
    // Read and write: a file this user may not read is not written either,
    // and the last two bytes say whether the last line is complete.
    UniqueFd fd;
    struct stat info
    { };
    if (const FileResult opened = entry.openFound(O_RDWR | O_APPEND, fd, info); !opened)
        return opened;
    char tail[2] = {};
    const off_t size = info.st_size;
    if (size >= 2 && ::pread(fd.get(), tail, 2, size - 2) != 2)
        return entry.fromErrno(errno, FileError::ReadFailed);
    QByteArray bytes;
    if (size > 0 && !(size >= 2 && tail[0] == '\r' && tail[1] == '\n'))
        bytes = "\r\n";
    bytes += line;
    return writeAndSync(entry, fd.get(), bytes, size);
}

// The new content's file: a fresh name of the store's temporary pattern in
// the locked folder, so that a writer killed part way leaves a file that the
// next start clears away, and removed unless it took the file's place.
class TemporaryFile
{
public:
    explicit TemporaryFile(const LockedEntry &entry) : m_entry(entry) { }
    ~TemporaryFile() { discard(); }

    // errno of the failed creation, or 0.
    int create()
    {
        for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
            const QByteArray name = QFile::encodeName(temporaryNameFor(QFile::decodeName(m_entry.name())));
            m_fd = createExclusive(m_entry, name);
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
    const QByteArray &name() const { return m_name; }

    // The file is in its place now and is no longer removed.
    void keep() { m_name.clear(); }

    // Removes the name, but only while it still holds this file.
    void discard()
    {
        if (!m_name.isEmpty() && holdsThisFile(m_name))
            ::unlinkat(m_entry.folderFd(), m_name.constData(), 0);
        m_name.clear();
    }

private:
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

bool isUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Puts the complete temporary file in the place of the file found. errno, 0,
// or -1 when something other than the file found turned up under the name.
int swapIntoPlace(const LockedEntry &entry, TemporaryFile &temporary)
{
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
    if (!isUnsupported(errno))
        return errno;
    // A file system that cannot exchange (FUSE, NFS): the check just made
    // has to do.
    if (::renameat(folder, temporary.name().constData(), folder, entry.name().constData()) != 0)
        return errno;
    temporary.keep();
    return 0;
}

// Gives the complete temporary file the name where nothing is there.
int linkAsNew(const LockedEntry &entry, TemporaryFile &temporary)
{
    const int folder = entry.folderFd();
    if (::renameat2(folder, temporary.name().constData(), folder, entry.name().constData(), RENAME_NOREPLACE) == 0) {
        temporary.keep();
        return 0;
    }
    if (!isUnsupported(errno))
        return errno;
    // No rename flags (FUSE, NFS): a second link fails on anything that
    // appeared under the name meanwhile, and the temporary name then goes.
    if (::linkat(folder, temporary.name().constData(), folder, entry.name().constData(), 0) == 0) {
        temporary.discard();
        return 0;
    }
    if (errno == EEXIST || !(isUnsupported(errno) || errno == EPERM || errno == EMLINK))
        return errno;
    // Nor hard links: the name was checked empty a moment ago, under the lock.
    if (!entry.recheck())
        return -1;
    if (::renameat(folder, temporary.name().constData(), folder, entry.name().constData()) != 0)
        return errno;
    temporary.keep();
    return 0;
}

// Writes the bytes to a new file in the same folder, gives it the old file's
// owner, group and permission bits, flushes it to disk and only then puts it
// in the old one's place: a crash or a full disk leaves the old content or
// the new, never a mix. A rewrite breaks hard links: the other names keep
// the old content.
//
// When the folder takes no new file from this user (a shared or system
// folder) but the file itself is writable, or the new file could not be
// given the old owner, the file is written in place instead: it keeps its
// owner and links, but a crash part way can leave a mix.
//
// Anything swapped in under the name meanwhile is never followed or replaced.
FileResult replaceContent(const LockedEntry &entry, QByteArrayView bytes)
{
    const bool replacing = entry.kind() == EntryKind::File;
    if (isReadOnlyFile(entry))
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

}  // namespace

FileResult loadLines(LineList &list, const FilePlace &place, qint64 maxBytes, int maxLines)
{
    if (!cp1251Available())
        return logged("load", noCodec(place));
    LockedEntry entry;
    if (const FileResult locked = entry.open(place, FolderLock::Mode::Shared); !locked)
        return logged("load", locked);
    if (entry.kind() != EntryKind::File) {
        list.clear();
        return logged("load",
                      entry.failure(entry.kind() == EntryKind::Other ? FileError::NotAFile : FileError::Missing));
    }
    QByteArray bytes;
    if (const FileResult read = readContent(entry, maxBytes, bytes); !read)
        return logged("load", read);
    // Counted on the bytes, before any line is made: a flood of line ends
    // would otherwise cost far more memory as lines than as bytes.
    if (maxLines >= 0 && lineCountOf(bytes) > maxLines)
        return logged("load", entry.failure(FileError::TooLarge));
    QString text = decodeCp1251(bytes);
    // Gone before the lines are cut: a large file is then in memory twice,
    // not three times.
    bytes = QByteArray();
    list.setText(text);
    return {};
}

FileResult saveLines(const LineList &list, const FilePlace &place)
{
    if (!cp1251Available())
        return logged("save", noCodec(place));
    LockedEntry entry;
    if (const FileResult opened = openForWrite(place, entry); !opened)
        return logged("save", opened);
    return logged("save", replaceContent(entry, encodeCp1251(list.text())));
}

FileResult appendLine(const FilePlace &place, const QString &line)
{
    if (!cp1251Available())
        return logged("append", noCodec(place));
    LockedEntry entry;
    if (const FileResult opened = openForWrite(place, entry); !opened)
        return logged("append", opened);
    return logged("append", appendContent(entry, encodeCp1251(line) + "\r\n"));
}

FileResult createFileIfMissing(const FilePlace &place)
{
    LockedEntry entry;
    if (const FileResult opened = openForWrite(place, entry); !opened)
        return logged("create", opened);
    if (entry.kind() != EntryKind::Missing)
        return {};
    const UniqueFd fd = createExclusive(entry, entry.name());
    if (!fd.isValid())
        return logged("create", entry.fromErrno(errno, FileError::WriteFailed));
    return {};
}
