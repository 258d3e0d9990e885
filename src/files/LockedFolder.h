// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The start of every store operation: the file named by its folder and name,
// the folder opened once and locked, scanned for the file's case-folded name,
// and cleared of temporary files that killed writers left. Everything after
// works through the locked folder's descriptor and the entry's name in it,
// never through the path, so a name swapped for anything else mid-way is
// never followed.

#include "files/FileResult.h"
#include "files/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>

// A file named once: its folder and its name in it. The program's own files
// are made this way from the data folder and a fixed name, and carried so
// to the store, which opens the folder and looks the name up in it; no path
// is split or joined again on the way.
struct FilePlace
{
    QString folder;  // "/" for a file in the root folder
    QString name;

    // The one split of a full path: the part before the last "/" or "\" is
    // the folder (the root when there is none), the rest the name.
    static FilePlace of(const QString &path);
    // The full path, for messages and logs.
    QString path() const;
};

// The windows must never wait for the disk: every file operation belongs on
// the file thread. With the check on, a file operation that runs on the
// thread of a GUI application stops the program at once, so that no change
// can bring a disk wait back into the windows unnoticed. A program without a
// GUI (the core tests, the tools) may call the store from any thread.

// Turned on by the test builds of the program and by the window tests.
void setFileThreadCheck(bool on);

// Stops the program with a message naming `operation` when the check is on,
// a QGuiApplication exists and this is its thread.
void checkNotOnGuiThread(const char *operation);

// Finding a file by its case-folded name: the folder is scanned and every
// entry whose FoldCase equals the FoldCase of the name is looked at without
// following it. Only regular files count; when several match, the exact
// spelling wins. Symlinks never count, so outside input cannot steer a write.
// The process's current folder is never changed: every file is reached
// through its own folder.

// What a case-folded scan of a file's folder finds under the file's name.
enum class EntryKind {
    Missing,  // nothing of that name, in any case
    File,     // a regular file; actualPath is the entry to use
    Other,    // only something that is not a usable file (directory, FIFO,
              // socket, device, symlink), or a folder that cannot be looked
              // into: never read, created over or replaced
};

struct FoldedEntry
{
    EntryKind kind = EntryKind::Missing;
    QString actualPath;  // set for File
};

// Opens the folder and scans it, without the lock: for looking only.
FoldedEntry lookupFolded(const FilePlace &place);

// One scan of an open folder for a file name.
struct FolderEntry
{
    EntryKind kind = EntryKind::Missing;
    QString name;                   // the entry found (File), else the name asked for
    struct stat info = {};          // of the entry found (File)
    QList<QByteArray> temporaries;  // entries named like the store's temporary files for this name
};

FolderEntry scanFolder(int folderFd, const QString &fileName);

// The names of the store's temporary files: "." + the file's name + "." + six
// letters or digits + ".tmp", hidden and unlike anything a player names a
// file. Such a file lives only while a writer holds the folder's exclusive
// lock, so one seen under the lock was left by a writer that was killed.

// A fresh random temporary name for the file name.
QString temporaryNameFor(const QString &fileName);

// True when the entry name is a temporary name for a file whose folded name
// is `foldedName`.
bool isTemporaryNameFor(const QString &entryName, const QString &foldedName);

// Removes, from the open folder, the given temporary entries that are regular
// files last changed more than a minute ago (anything else stays); the number
// removed. The caller holds the folder lock.
int removeStaleTemporaries(int folderFd, const QList<QByteArray> &names);

// An advisory lock on a folder, shared for reading and exclusive for writing,
// held until the object goes away. The folder rather than the file is locked
// so that replacing a file by renaming a new one over it needs no check that
// the locked file is still the one under that name. The open folder is also
// what every file operation under the lock works through, so that no path
// is looked up again once the lock is held.
//
// The lock is tried once: a held lock is LockBusy at once. Waiting it out is
// the file worker's business (FileWorker), the one place that waits.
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

// The preamble of every store operation: lock the file's folder, scan it for
// the file's case-folded name, choose the entry, and clear away temporary
// files that killed writers left. Everything after works through the locked
// folder's descriptor and the entry's name in it, never through the path.

class LockedEntry
{
public:
    FileResult open(const FilePlace &place, FolderLock::Mode mode);

    int folderFd() const { return m_lock.folderFd(); }
    EntryKind kind() const { return m_entry.kind; }
    // The entry's name in the folder: the one found, or the path's own when
    // nothing is there; empty when the path names no file.
    const QByteArray &name() const { return m_name; }
    // Of the regular file found.
    const struct stat &info() const { return m_entry.info; }
    // The entry's full path, for messages.
    QString path() const { return m_path; }

    // True when `info` describes the very file that was found.
    bool isFoundFile(const struct stat &info) const;
    // Opens the file found with `flags` (O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC
    // added), never following a symlink or hanging on a FIFO swapped in since
    // the scan, and checks that what opened is that very file. `info` gets
    // what the open file is now.
    FileResult openFound(int flags, UniqueFd &fd, struct stat &info) const;
    // Looks at the name again without following it: NoError when it still
    // holds the file found (or, when nothing was found, still nothing).
    FileResult recheck() const;

    FileResult failure(FileError error, int systemError = 0) const;
    FileResult fromErrno(int systemError, FileError otherwise) const;

private:
    FolderLock m_lock;
    FolderEntry m_entry;
    QByteArray m_name;
    QString m_path;
};
