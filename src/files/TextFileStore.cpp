#include "files/TextFileStore.h"

#include "files/AppendContent.h"
#include "files/FilesLog.h"
#include "files/LockedEntry.h"
#include "files/ReadContent.h"
#include "files/ReplaceContent.h"
#include "files/UniqueFd.h"
#include "platform/TextCodec.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>

namespace {

// Locks the folder for a write and finds the entry the write goes to.
FileResult openForWrite(const QString &path, LockedEntry &entry)
{
    if (const FileResult locked = entry.open(path, FolderLock::Mode::Exclusive); !locked)
        return locked;
    if (entry.kind() == EntryKind::Other)
        return entry.failure(FileError::NotAFile);
    if (entry.name().isEmpty())
        return entry.failure(FileError::InvalidName);
    return {};
}

FileResult logged(const char *operation, const FileResult &result)
{
    logFileResult(operation, result);
    return result;
}

FileResult noCodec(const QString &path)
{
    return FileResult::failure(FileError::NoCodec, path);
}

}  // namespace

FileResult loadLines(LineList &list, const QString &path)
{
    if (!cp1251Available())
        return logged("load", noCodec(path));
    // Reading tests existence first, which leaves the process in the folder.
    QDir::setCurrent(folderOf(path));
    LockedEntry entry;
    if (const FileResult locked = entry.open(path, FolderLock::Mode::Shared); !locked)
        return logged("load", locked);
    if (entry.kind() != EntryKind::File) {
        list.clear();
        return logged("load",
                      entry.failure(entry.kind() == EntryKind::Other ? FileError::NotAFile : FileError::Missing));
    }
    QByteArray bytes;
    if (const FileResult read = readContent(entry, kMaxLoadBytes, bytes); !read)
        return logged("load", read);
    QString text = decodeCp1251(bytes);
    // Gone before the lines are cut: a large file is then in memory twice,
    // not three times.
    bytes = QByteArray();
    list.setText(text);
    return {};
}

FileResult saveLines(const LineList &list, const QString &path)
{
    if (!cp1251Available())
        return logged("save", noCodec(path));
    LockedEntry entry;
    if (const FileResult opened = openForWrite(path, entry); !opened)
        return logged("save", opened);
    return logged("save", replaceContent(entry, encodeCp1251(list.text())));
}

FileResult appendLine(const QString &path, const QString &line)
{
    if (!cp1251Available())
        return logged("append", noCodec(path));
    QDir::setCurrent(folderOf(path));
    LockedEntry entry;
    if (const FileResult opened = openForWrite(path, entry); !opened)
        return logged("append", opened);
    return logged("append", appendContent(entry, encodeCp1251(line) + "\r\n"));
}

FileResult createFileIfMissing(const QString &path)
{
    LockedEntry entry;
    if (const FileResult opened = openForWrite(path, entry); !opened)
        return logged("create", opened);
    if (entry.kind() != EntryKind::Missing)
        return {};
    // O_EXCL: anything swapped in since the scan is never truncated or followed.
    const UniqueFd fd(::openat(entry.folderFd(), entry.name().constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.isValid())
        return logged("create", entry.fromErrno(errno, FileError::WriteFailed));
    return {};
}
