// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileResult.h"

#include <cerrno>
#include <cstring>

// Builds failure results and turns them into text: errno values become `FileError` codes, and
// codes become a reason for the player, a cause for the log or a bare name. `fromErrno()` sorts a
// system error and passes it to `failure()`, which stores code, path and errno together. The text
// functions work from those stored values and never look at the global errno, so a result can be
// carried to another thread and described later. The category's threshold is warning level, so the
// info lines of `logFileResult()` stay silent until a logging rule turns them on.
Q_LOGGING_CATEGORY(lcFiles, "migunok.files", QtWarningMsg)

FileResult FileResult::failure(FileError error, const QString &path, int systemError)
{
    FileResult result;
    result.m_error = error;
    result.m_path = path;
    result.m_systemError = systemError;
    return result;
}

// Only errno values with one clear meaning override `otherwise`, so the caller passes the general
// error of its step. With `otherwise` as WriteFailed, ENOSPC gives DiskFull, while EIO stays
// WriteFailed. The raw errno is kept in both cases, so the log can still tell apart values that
// share a code, such as EACCES and EPERM.
FileResult FileResult::fromErrno(int systemError, FileError otherwise, const QString &path)
{
    FileError error = otherwise;
    switch (systemError) {
    case EACCES:
    case EPERM: error = FileError::PermissionDenied; break;
    case EROFS: error = FileError::ReadOnlyDisk; break;
    case ENOSPC:
    case EDQUOT: error = FileError::DiskFull; break;
    // What open() can answer when the name holds something else: ELOOP for a symlink under
    // O_NOFOLLOW, EISDIR for a directory opened for writing, ENXIO for a socket or for a FIFO with
    // no reader.
    case ELOOP:
    case EISDIR:
    case ENXIO:
    case ENODEV: error = FileError::NotAFile; break;
    // The answer of a non-blocking lock call when another holder has the lock. LockBusy is
    // retryable, so `FileWorker` tries such a job again instead of ending it at once.
    case EWOULDBLOCK: error = FileError::LockBusy; break;
    default: break;
    }
    return failure(error, path, systemError);
}

// The switch has no default, so a compiler that checks enum switches can point out an enumerator
// added without a text here.
QString FileResult::errorString() const
{
    switch (m_error) {
    case FileError::NoError: return QStringLiteral("нет ошибки");
    case FileError::Missing: return QStringLiteral("файла нет");
    case FileError::NotAFile: return QStringLiteral("под этим именем не обычный файл");
    case FileError::InvalidName: return QStringLiteral("в пути нет имени файла");
    case FileError::FolderMissing: return QStringLiteral("папки нет");
    case FileError::ReadOnlyFile: return QStringLiteral("файл только для чтения");
    case FileError::PermissionDenied: return QStringLiteral("нет прав доступа");
    case FileError::ReadOnlyDisk: return QStringLiteral("диск только для чтения");
    case FileError::DiskFull: return QStringLiteral("на диске нет места");
    case FileError::TooLarge: return QStringLiteral("файл слишком велик");
    case FileError::LockBusy: return QStringLiteral("файл занят другой копией программы");
    case FileError::ChangedDuringWrite: return QStringLiteral("файл подменили во время записи");
    case FileError::KeptUnread:
        return QStringLiteral("файл не удалось прочитать при запуске, и он не перезаписывается");
    // The code alone says little for a general read or write error, so the system's own text is
    // added. strerror() answers in the locale's encoding, hence fromLocal8Bit().
    case FileError::ReadFailed:
        return QStringLiteral("ошибка чтения: %1").arg(QString::fromLocal8Bit(std::strerror(m_systemError)));
    case FileError::WriteFailed:
        return QStringLiteral("ошибка записи: %1").arg(QString::fromLocal8Bit(std::strerror(m_systemError)));
    case FileError::NoCodec: return QStringLiteral("нет кодировки windows-1251");
    case FileError::OutOfTime: return QStringLiteral("программа закрылась раньше, чем файл удалось записать");
    case FileError::NotADatabase: return QStringLiteral("файл не база данных SQLite или повреждён");
    case FileError::NewerSchema: return QStringLiteral("файл записан более новой версией программы");
    case FileError::DatabaseBusy: return QStringLiteral("база данных занята другой программой");
    case FileError::ForeignJournal: return QStringLiteral("этот журнал остался от другого файла базы данных");
    case FileError::JournalUnreadable: return QStringLiteral("журнал базы данных нельзя прочитать без записи");
    case FileError::ChangedDuringRead: return QStringLiteral("файл изменился во время чтения");
    }
    return QString();
}

// `givenUpText()` puts this after the path and the count, as in "x.txt: 1 write(s) given up, the
// disk is full", so each text is a short clause without the path.
QString FileResult::causeText() const
{
    switch (m_error) {
    case FileError::LockBusy: return QStringLiteral("the folder lock stayed held");
    case FileError::DatabaseBusy: return QStringLiteral("another program held the database");
    case FileError::OutOfTime: return QStringLiteral("not done by the exit");
    case FileError::DiskFull: return QStringLiteral("the disk is full");
    case FileError::ChangedDuringWrite: return QStringLiteral("the file changed while it was written");
    case FileError::ChangedDuringRead: return QStringLiteral("the file changed while it was read");
    case FileError::ForeignJournal: return QStringLiteral("a journal of another file lies beside it");
    case FileError::NotADatabase: return QStringLiteral("not an SQLite database, or a damaged one");
    case FileError::NewerSchema: return QStringLiteral("written by a newer version of the program");
    case FileError::NotAFile: return QStringLiteral("not a regular file");
    case FileError::ReadOnlyFile: return QStringLiteral("the file is read-only");
    case FileError::ReadOnlyDisk: return QStringLiteral("the disk is read-only");
    case FileError::PermissionDenied: return QStringLiteral("no permission");
    // Codes without a phrase of their own fall through to the general text below, so a new
    // enumerator still gets a usable cause.
    default: break;
    }
    // ReadFailed with EIO becomes "failed, ReadFailed (Input/output error)" in an English locale;
    // with errno 0 the bracket is left out.
    QString text = QStringLiteral("failed, %1").arg(QLatin1String(fileErrorName(m_error)));
    if (m_systemError != 0)
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(m_systemError)));
    return text;
}

// Returns string literals, which callers may keep without copying. They are plain ASCII, as the
// QLatin1String in `causeText()` needs.
const char *fileErrorName(FileError error)
{
    switch (error) {
    case FileError::NoError: return "NoError";
    case FileError::Missing: return "Missing";
    case FileError::NotAFile: return "NotAFile";
    case FileError::InvalidName: return "InvalidName";
    case FileError::FolderMissing: return "FolderMissing";
    case FileError::ReadOnlyFile: return "ReadOnlyFile";
    case FileError::PermissionDenied: return "PermissionDenied";
    case FileError::ReadOnlyDisk: return "ReadOnlyDisk";
    case FileError::DiskFull: return "DiskFull";
    case FileError::TooLarge: return "TooLarge";
    case FileError::LockBusy: return "LockBusy";
    case FileError::ChangedDuringWrite: return "ChangedDuringWrite";
    case FileError::KeptUnread: return "KeptUnread";
    case FileError::ReadFailed: return "ReadFailed";
    case FileError::WriteFailed: return "WriteFailed";
    case FileError::NoCodec: return "NoCodec";
    case FileError::OutOfTime: return "OutOfTime";
    case FileError::NotADatabase: return "NotADatabase";
    case FileError::NewerSchema: return "NewerSchema";
    case FileError::DatabaseBusy: return "DatabaseBusy";
    case FileError::ForeignJournal: return "ForeignJournal";
    case FileError::JournalUnreadable: return "JournalUnreadable";
    case FileError::ChangedDuringRead: return "ChangedDuringRead";
    }
    // Reached only by a value outside the enumerators, so callers never get a null pointer to
    // print.
    return "?";
}

void logFileResult(const char *operation, const FileResult &result)
{
    if (result.isOk())
        return;
    // strerror(0) would describe a success, so a failure without an errno is logged by its name
    // alone.
    if (result.systemError() != 0)
        qCInfo(lcFiles, "%s %s: not done, %s (%s)", operation, qPrintable(result.path()), fileErrorName(result.error()),
               std::strerror(result.systemError()));
    else
        qCInfo(lcFiles, "%s %s: not done, %s", operation, qPrintable(result.path()), fileErrorName(result.error()));
}
