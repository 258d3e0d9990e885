// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/DataFolder.h"

#include "files/LockedFolder.h"
#include "files/TextFileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool writableByMe(const QString &folder)
{
    // The effective user decides, and a read-only mount refuses even root.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

FolderState stateOf(const QString &folder)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return errno == ENOENT ? FolderState::Missing : FolderState::Unusable;
    return S_ISDIR(info.st_mode) && writableByMe(folder) ? FolderState::Usable : FolderState::Unusable;
}

bool makeFolders(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    QString path = clean.startsWith(u'/') ? QString() : QStringLiteral(".");
    for (const QString &part : clean.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

}  // namespace

DataFolderChoice chooseDataFolder(const DataFolderFacts &facts)
{
    const DataFolderChoice userData {facts.userDataFolder, facts.userDataFolderState == FolderState::Missing};
    // The installed executable's folder belongs to the system even when the
    // player is root and could write it; a file someone left there is not
    // every user's settings.
    if (sameFolder(facts.executableFolder, facts.installedFolder))
        return userData;
    if (facts.settingsFileBeside || facts.executableFolderWritable)
        return {facts.executableFolder, false};
    return userData;
}

DataFolderFacts currentDataFolderFacts(const QString &executableFolder, const QString &settingsFileName,
                                       const QString &installedFolder, const QString &userDataFolder)
{
    checkNotOnGuiThread("Looking at the data folder");
    DataFolderFacts facts;
    facts.executableFolder = executableFolder;
    facts.executableFolderWritable = writableByMe(executableFolder);
    facts.settingsFileBeside = lookupFolded(FilePlace {executableFolder, settingsFileName}).kind == EntryKind::File;
    // The executable's folder comes resolved (/proc/self/exe): resolve the
    // installed one too, so a symlink on the way does not hide the match.
    const QString resolved = QFileInfo(installedFolder).canonicalFilePath();
    facts.installedFolder = resolved.isEmpty() ? installedFolder : resolved;
    facts.userDataFolder = userDataFolder;
    facts.userDataFolderState = stateOf(userDataFolder);
    return facts;
}

QString prepareDataFolder(const DataFolderFacts &facts)
{
    checkNotOnGuiThread("Making the data folder");
    const DataFolderChoice choice = chooseDataFolder(facts);
    if (choice.createFirst)
        makeFolders(choice.folder);
    return choice.folder;
}
