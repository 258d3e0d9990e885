// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/LockedFolder.h"

#include "files/RegularFile.h"
#include "files/TextHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Locks a folder, finds the regular file in it that matches a name whatever its case, and opens
// that file only if it is still the one found. LockedEntry::open() leads the way:
// FolderLock::acquire() opens and locks the folder, scanFolder() reads it through the same
// descriptor, and removeStaleTemporaries() deletes old leftovers the scan collected. openFound()
// and recheck() compare against the stat the scan kept, so open() must have succeeded before them.
// lookupFolded() uses the same scan without the lock.
FilePlace FilePlace::of(const QString &path)
{
    // An empty folder part becomes "/", since opening an empty path fails with ENOENT and would
    // look like a missing folder.
    const QString folder = dirOf(path);
    return {folder.isEmpty() ? QStringLiteral("/") : folder, fileNameOf(path)};
}

QString FilePlace::path() const
{
    // The slash is added only when needed: "/" and "a.txt" give "/a.txt", "/data" and "a.txt" give
    // "/data/a.txt".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

namespace {

// Atomic because the thread that sets it need not be the one doing the file work that reads it.
std::atomic<bool> checkOn {false};

}  // namespace

void setFileThreadCheck(bool on)
{
    checkOn.store(on);
}

void checkNotOnGuiThread(const char *operation)
{
    if (!checkOn.load())
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    // By class name: the core library does not link Qt's GUI module.
    if (app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread())
        qFatal("%s ran on the GUI thread: file work belongs on the file thread", operation);
}

FolderEntry scanFolder(int folderFd, const QString &fileName)
{
    FolderEntry result;
    result.name = fileName;
    // A name that folds to nothing matches no entry, so the result stays Missing and the folder is
    // not read.
    const QString wanted = foldCase(fileName);
    if (wanted.isEmpty())
        return result;
    // closedir closes the descriptor it reads, so it gets a copy; the copy
    // shares the position, which nothing else uses.
    UniqueFd listFd(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    // Closing the copy later does not drop a lock held on the folder: flock belongs to the open
    // folder that both descriptors share, and lasts until the last of them is closed.
    DIR *dir = listFd.isValid() ? ::fdopendir(listFd.get()) : nullptr;
    if (!dir) {
        result.kind = EntryKind::Other;
        return result;
    }
    // From here closedir() owns the copy, so UniqueFd must let go or it would be closed twice. The
    // rewind matters because the position is shared: a second scan of the same folder would
    // otherwise start where the first one ended.
    listFd.release();
    ::rewinddir(dir);

    QString chosen;
    bool chosenExact = false;
    bool sawOther = false;
    while (const dirent *item = ::readdir(dir)) {
        const QString name = QFile::decodeName(item->d_name);
        if (isTemporaryNameFor(name, wanted)) {
            // Kept as the raw bytes readdir() gave, so that the later removal names exactly this
            // entry, even if decoding its name lost something.
            result.temporaries.append(QByteArray(item->d_name));
            continue;
        }
        if (foldCase(name) != wanted)
            continue;
        struct stat info
        { };
        // Symlinks are never followed: outside input must not steer a write.
        if (::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Only remembered, as a regular file may still follow: a directory "LOG.TXT" does not hide
        // a file "log.txt".
        if (!S_ISREG(info.st_mode)) {
            sawOther = true;
            continue;
        }
        const bool exact = name == fileName;
        // The first match is taken and only an exact spelling replaces it. Looking for "Log.txt"
        // among "LOG.txt", "log.txt" and "Log.txt", in that order, picks the first, keeps it, then
        // moves to the third. Without an exact match the folder's own reading order decides.
        if (chosen.isEmpty() || (exact && !chosenExact)) {
            chosen = name;
            chosenExact = exact;
            result.info = info;
        }
    }
    ::closedir(dir);

    if (!chosen.isEmpty()) {
        result.kind = EntryKind::File;
        result.name = chosen;
    } else if (sawOther) {
        result.kind = EntryKind::Other;
    }
    return result;
}

FoldedEntry lookupFolded(const FilePlace &place)
{
    checkNotOnGuiThread("A folder scan");
    FoldedEntry entry;
    UniqueFd fd(::open(QFile::encodeName(place.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid()) {
        // A folder that is not there holds nothing; one we may not look into
        // may hold the file, so it must not be created over.
        if (errno != ENOENT && errno != ENOTDIR)
            entry.kind = EntryKind::Other;
        return entry;
    }
    const FolderEntry found = scanFolder(fd.get(), place.name);
    entry.kind = found.kind;
    if (found.kind == EntryKind::File)
        entry.actualPath = FilePlace {place.folder, found.name}.path();
    return entry;
}

namespace {

const QString kPrefix = QStringLiteral(".");
const QString kSuffix = QStringLiteral(".tmp");
// Shared by the making and the recognising of names: after a change, leftovers with the old length
// are no longer recognised.
constexpr int kRandomChars = 6;
// A file last changed 59 seconds ago stays, one of 60 seconds goes. A time in the future gives a
// negative age, so that file stays too.
constexpr time_t kStaleAfterSeconds = 60;

// The same 62 characters temporaryNameFor() draws from; the two must change together.
bool isRandomChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

QString temporaryNameFor(const QString &fileName)
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random;
    // The array holds 62 characters and the closing NUL, so sizeof is 63 and the index runs from 0
    // to 61, never reaching the NUL.
    for (int i = 0; i < kRandomChars; ++i)
        random += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof chars) - 1)]);
    return kPrefix + fileName + u'.' + random + kSuffix;
}

bool isTemporaryNameFor(const QString &entryName, const QString &foldedName)
{
    // Worked out from the length, since the file's name may hold dots itself:
    // ".log.txt.a1B2c3.tmp" has 19 characters, and 19 - 1 - 1 - 6 - 4 leaves 7 for "log.txt", with
    // the dot at 8. Entries too short for the pattern give zero or less and are refused before any
    // indexing.
    const qsizetype nameLength = entryName.size() - kPrefix.size() - 1 - kRandomChars - kSuffix.size();
    if (nameLength <= 0 || !entryName.startsWith(kPrefix) || !entryName.endsWith(kSuffix))
        return false;
    const qsizetype dot = kPrefix.size() + nameLength;
    if (entryName[dot] != u'.')
        return false;
    for (qsizetype i = dot + 1; i < dot + 1 + kRandomChars; ++i)
        if (!isRandomChar(entryName[i]))
            return false;
    return foldCase(entryName.mid(kPrefix.size(), nameLength)) == foldedName;
}

int removeStaleTemporaries(int folderFd, const QList<QByteArray> &names)
{
    int removed = 0;
    const time_t now = ::time(nullptr);
    for (const QByteArray &name : names) {
        struct stat info
        { };
        // The scan kept only names, so each entry is examined afresh; one that has gone since is
        // passed over.
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A younger one may belong to a writer that does not take the lock.
        if (now - info.st_mtime < kStaleAfterSeconds)
            continue;
        if (::unlinkat(folderFd, name.constData(), 0) == 0)
            ++removed;
        else
            qCInfo(lcFiles, "could not remove the leftover temporary file %s", name.constData());
    }
    return removed;
}

FileResult FolderLock::acquire(const QString &folder, Mode mode)
{
    // Every store operation starts here.
    checkNotOnGuiThread("A file operation");
    // One object holds one lock: a second call is refused and leaves the first lock as it was.
    if (m_folder.isValid())
        return FileResult::failure(FileError::LockBusy, folder);
    UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid()) {
        // Copied at once, before another call can overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return FileResult::failure(FileError::FolderMissing, folder, error);
        return FileResult::fromErrno(error, FileError::ReadFailed, folder);
    }
    // Never block inside flock: the file worker waits a held lock out in
    // short pauses, within its bound.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    // Repeats only after a signal interrupted the call; any other outcome returns.
    for (;;) {
        if (::flock(fd.get(), operation) == 0) {
            // The member is set only on success. On each failure the local descriptor closes on
            // return and folderFd() stays -1.
            m_folder = std::move(fd);
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return FileResult::fromErrno(errno, FileError::ReadFailed, folder);
        return FileResult::failure(FileError::LockBusy, folder, EWOULDBLOCK);
    }
}

// Success means locked and scanned, not that the file exists: the caller still has to look at
// kind().
FileResult LockedEntry::open(const FilePlace &place, FolderLock::Mode mode)
{
    m_path = place.path();
    if (const FileResult locked = m_lock.acquire(place.folder, mode); !locked)
        return locked;
    // Scanned only under the lock, so writers that take the same lock cannot change the names
    // between the scan and the work that follows.
    m_entry = scanFolder(m_lock.folderFd(), place.name);
    m_name = QFile::encodeName(m_entry.name);
    if (m_entry.kind == EntryKind::File && m_entry.name != place.name)
        m_path = FilePlace {place.folder, m_entry.name}.path();
    // The count is ignored: a leftover that cannot be removed is logged and does not fail the
    // operation.
    removeStaleTemporaries(m_lock.folderFd(), m_entry.temporaries);
    return {};
}

bool LockedEntry::isFoundFile(const struct stat &info) const
{
    // The kind comes first because the stored stat is all zeros unless the scan found a file.
    return m_entry.kind == EntryKind::File && S_ISREG(info.st_mode) && isSameFile(info, m_entry.info);
}

FileResult LockedEntry::openFound(int flags, UniqueFd &fd, struct stat &info) const
{
    // With no file found there is no stat to compare with, so Missing and Other both fail here
    // before anything is opened.
    if (m_entry.kind != EntryKind::File)
        return failure(FileError::ChangedDuringWrite);
    return openRegularFile(folderFd(), m_name, flags, fd, info, m_path, &m_entry.info);
}

FileResult LockedEntry::recheck() const
{
    struct stat now
    { };
    if (::fstatat(folderFd(), m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        // ENOENT is the expected answer only when the scan found nothing. If a file was found, its
        // disappearance is a change.
        if (errno == ENOENT && m_entry.kind == EntryKind::Missing)
            return {};
        return failure(FileError::ChangedDuringWrite, errno);
    }
    // Also fails when the scan found nothing and the name is now taken, since isFoundFile() is
    // false without a found file.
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
