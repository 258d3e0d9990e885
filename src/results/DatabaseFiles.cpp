// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/DatabaseFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// statfs's f_type of the file systems whose shared memory is not to be
// trusted (linux/magic.h and the file systems' own sources).
constexpr long kUntrustedFileSystems[] = {
    0x6969,            // NFS
    0x517B,            // SMB
    long(0xFF534D42),  // CIFS
    long(0xFE534D42),  // SMB2
    0x65735546,        // FUSE (sshfs, bindfs, NTFS-3G, virtiofs, and the rest)
    0x01021997,        // 9p
    0x5346414F,        // AFS (kAFS)
    0x6B414653,        // AFS (OpenAFS)
    0x00C36400,        // Ceph
    0x73757245,        // Coda
    0x564C,            // NCP
    0x7461636F,        // OCFS2
    0x01161970,        // GFS2
    0x0BD00BD0,        // Lustre
    0x47504653,        // GPFS
    0x62656572,        // OrangeFS
    0x013111A8,        // IBRIX
    0x19830326,        // BeeGFS
};

struct Stat
{
    bool exists = false;
    bool regular = false;
    FileIdentity identity;
    std::optional<statx_timestamp> born;
};

Stat statOf(const QByteArray &path)
{
    Stat result;
    struct statx entry
    { };
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &entry) != 0)
        return result;
    result.exists = true;
    result.regular = S_ISREG(entry.stx_mode);
    result.identity = {makedev(entry.stx_dev_major, entry.stx_dev_minor), ino_t(entry.stx_ino)};
    if (entry.stx_mask & STATX_BTIME)
        result.born = entry.stx_btime;
    return result;
}

bool earlier(const statx_timestamp &a, const statx_timestamp &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

std::optional<FileIdentity> regularFileAt(const QByteArray &path)
{
    struct stat entry
    { };
    if (::lstat(path.constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
        return std::nullopt;
    return FileIdentity {entry.st_dev, entry.st_ino};
}

QByteArray walPath(const QByteArray &path)
{
    return path + "-wal";
}

QByteArray shmPath(const QByteArray &path)
{
    return path + "-shm";
}

QList<QByteArray> companionPaths(const QByteArray &path)
{
    return {walPath(path), shmPath(path), path + "-journal"};
}

bool sharedMemoryTrusted(long fileSystemType)
{
    // f_type is a signed word: a magic number with its top bit set comes
    // out negative on 32 bits and positive on 64, so only the low 32 count.
    const auto type = quint32(fileSystemType);
    return std::none_of(std::begin(kUntrustedFileSystems), std::end(kUntrustedFileSystems),
                        [type](long untrusted) { return quint32(untrusted) == type; });
}

bool sharedMemoryTrustedAt(int fd)
{
    struct statfs system
    { };
    // Not known is not trusted: a rollback journal works everywhere.
    if (::fstatfs(fd, &system) != 0)
        return false;
    return sharedMemoryTrusted(long(system.f_type));
}

FileResult checkCompanions(const QByteArray &path, const QString &shownPath, bool databaseExists)
{
    const Stat database = databaseExists ? statOf(path) : Stat();
    std::optional<QList<qint64>> databaseHolders;
    for (const QByteArray &companion : companionPaths(path)) {
        const Stat entry = statOf(companion);
        if (!entry.exists)
            continue;
        const QString shown = shownPath + QFile::decodeName(companion.mid(path.size()));
        if (!entry.regular)
            return FileResult::failure(FileError::NotAFile, shown);
        // Beside no file at all, or made before the file now there: another
        // file's.
        if (!databaseExists || (database.born && entry.born && earlier(*entry.born, *database.born)))
            return FileResult::failure(FileError::ForeignJournal, shown);
        // Shared memory that another process uses for a file it has open:
        // that process holds a lock on its database too.
        if (companion.endsWith("-shm")) {
            const QList<qint64> shmHolders = lockHolders(entry.identity);
            if (shmHolders.isEmpty())
                continue;
            if (!databaseHolders)
                databaseHolders = lockHolders(database.identity);
            const bool shared = std::any_of(shmHolders.begin(), shmHolders.end(),
                                            [&](qint64 pid) { return databaseHolders->contains(pid); });
            if (!shared)
                return FileResult::failure(FileError::ForeignJournal, shown);
        }
    }
    return {};
}

HeaderJournal headerJournal(QByteArrayView header)
{
    if (header.size() < 100)
        return HeaderJournal::None;
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0)
        return HeaderJournal::Rollback;
    // The file format's write and read versions: 2 for the write-ahead log.
    return header[18] == 2 || header[19] == 2 ? HeaderJournal::Wal : HeaderJournal::Rollback;
}

std::optional<nlink_t> linksOfOpenFile(const FileIdentity &file)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        struct stat entry
        { };
        if (ok && ::fstat(fd, &entry) == 0 && entry.st_dev == file.device && entry.st_ino == file.inode)
            return entry.st_nlink;
    }
    return std::nullopt;
}

QList<qint64> lockHolders(const FileIdentity &file)
{
    QList<qint64> holders;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return holders;
    const QByteArray wanted = QByteArray::number(major(file.device), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.device), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(file.inode));
    // "1: POSIX  ADVISORY  READ 6500 fe:00:10953924 128 128"; a waiter's
    // line has "->" after the number.
    // Read whole: the file's size is 0, so QFile is at its end at once.
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray &line : lines) {
        QList<QByteArray> fields = line.simplified().split(' ');
        fields.removeAll("->");
        if (fields.size() < 6 || fields[5] != wanted)
            continue;
        bool ok = false;
        const qint64 pid = fields[4].toLongLong(&ok);
        if (ok && !holders.contains(pid))
            holders.append(pid);
    }
    return holders;
}
