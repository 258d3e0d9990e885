// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Why a file operation did not do its work, kept with the file it concerned,
// in the manner of QFileDevice::error() and errorString(), and the file
// layer's log, "migunok.files": quiet by default; with
// QT_LOGGING_RULES="migunok.files.info=true" it says at info level why a
// file was not read or written. Given-up writes are warnings.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

enum class FileError {
    NoError,
    Missing,             // nothing of that name in the folder
    NotAFile,            // a directory, FIFO, socket, device or symlink under the name
    InvalidName,         // the path names a folder, not a file
    FolderMissing,       // the folder is not there
    ReadOnlyFile,        // a file with no write permission bit at all; never written, even by root
    PermissionDenied,    // the system refused access
    ReadOnlyDisk,        // the file system is mounted read-only
    DiskFull,            // no space or quota left
    TooLarge,            // larger than a file the store reads whole
    LockBusy,            // another copy of the program held the folder lock through every try
    ChangedDuringWrite,  // the entry under the name was swapped while the store worked on it
    KeptUnread,          // a file that could not be read at start-up is never written over
    ReadFailed,          // another read error
    WriteFailed,         // another write error
    NoCodec,             // this Qt cannot convert Windows-1251
    OutOfTime,           // still waiting when the program ended
    NotADatabase,        // not an SQLite database, or a damaged one; never written
    NewerSchema,         // a database of a newer version of the program; never written
    DatabaseBusy,        // another program held the results database through every try
    ForeignJournal,      // a -wal, -shm or -journal beside the database belongs to another file
    JournalUnreadable,   // a database's write-ahead log that cannot be read without writing
    ChangedDuringRead,   // the file changed while it was read without locks
};

class FileResult
{
public:
    FileResult() = default;
    static FileResult failure(FileError error, const QString &path, int systemError = 0);
    // The error that errno `systemError` stands for, or `otherwise` when it
    // stands for none of the specific ones.
    static FileResult fromErrno(int systemError, FileError otherwise, const QString &path);

    bool isOk() const { return m_error == FileError::NoError; }
    explicit operator bool() const { return isOk(); }
    FileError error() const { return m_error; }
    // The errno behind the failure, 0 when there was none.
    int systemError() const { return m_systemError; }
    QString path() const { return m_path; }

    // A short reason for the player, in the program's language.
    QString errorString() const;
    // What went wrong, in English, for the "migunok.files" log.
    QString causeText() const;
    // True when the same call may succeed later without anything changing on
    // disk: the other copy of the program may let the folder lock go, the
    // other program the database.
    bool isRetryable() const { return m_error == FileError::LockBusy || m_error == FileError::DatabaseBusy; }

private:
    FileError m_error = FileError::NoError;
    int m_systemError = 0;
    QString m_path;
};

// The enumerator's name, for logs and test messages.
const char *fileErrorName(FileError error);

// Logs a failed operation (nothing for a success).
void logFileResult(const char *operation, const FileResult &result);
