// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/LookupFolded.h"

#include "files/FileThreadCheck.h"
#include "files/TemporaryNames.h"
#include "files/TextHelpers.h"
#include "files/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>

FolderEntry scanFolder(int folderFd, const QString &fileName)
{
    FolderEntry result;
    result.name = fileName;
    const QString wanted = foldCase(fileName);
    if (wanted.isEmpty())
        return result;
    // closedir closes the descriptor it reads, so it gets a copy; the copy
    // shares the position, which nothing else uses.
    UniqueFd listFd(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    DIR *dir = listFd.isValid() ? ::fdopendir(listFd.get()) : nullptr;
    if (!dir) {
        result.kind = EntryKind::Other;
        return result;
    }
    listFd.release();
    ::rewinddir(dir);

    QString chosen;
    bool chosenExact = false;
    bool sawOther = false;
    while (const dirent *item = ::readdir(dir)) {
        const QString name = QFile::decodeName(item->d_name);
        if (isTemporaryNameFor(name, wanted)) {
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
        if (!S_ISREG(info.st_mode)) {
            sawOther = true;
            continue;
        }
        const bool exact = name == fileName;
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

FoldedEntry lookupFolded(const QString &path)
{
    return lookupFolded(FilePlace::of(path));
}

bool fileExistsFolded(const QString &path)
{
    return lookupFolded(path).kind == EntryKind::File;
}
