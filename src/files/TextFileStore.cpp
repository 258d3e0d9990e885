// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextFileStore.h"

#include "files/AppendContent.h"
#include "files/FilesLog.h"
#include "files/LockedEntry.h"
#include "files/ReadContent.h"
#include "files/ReplaceContent.h"
#include "files/UniqueFd.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <fcntl.h>

namespace {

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

FileResult loadLines(LineList &list, const QString &path)
{
    return loadLines(list, FilePlace::of(path));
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

FileResult saveLines(const LineList &list, const QString &path)
{
    return saveLines(list, FilePlace::of(path));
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

FileResult appendLine(const QString &path, const QString &line)
{
    return appendLine(FilePlace::of(path), line);
}

FileResult createFileIfMissing(const QString &path)
{
    return createFileIfMissing(FilePlace::of(path));
}

FileResult createFileIfMissing(const FilePlace &place)
{
    LockedEntry entry;
    if (const FileResult opened = openForWrite(place, entry); !opened)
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
