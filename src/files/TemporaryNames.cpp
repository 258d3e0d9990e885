// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TemporaryNames.h"

#include "files/FilesLog.h"
#include "files/TextHelpers.h"

#include <QRandomGenerator>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds temporary names, recognises them again from their fixed shape, and removes old ones from
// an open folder. The builder and the recogniser share the constants below, so a change to the
// prefix, suffix or random length applies to both, but names already on disk in the old shape are
// then no longer recognised. The removal does not check names itself: it takes the list as given
// and looks only at file type and age.
const QString kPrefix = QStringLiteral(".");
const QString kSuffix = QStringLiteral(".tmp");
constexpr int kRandomChars = 6;
constexpr time_t kStaleAfterSeconds = 60;

bool isRandomChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

QString temporaryNameFor(const QString &fileName)
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random;
    // The array's size counts its closing NUL and the bound is exclusive, so the index runs from 0
    // to 61.
    for (int i = 0; i < kRandomChars; ++i)
        random += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof chars) - 1)]);
    return kPrefix + fileName + u'.' + random + kSuffix;
}

bool isTemporaryNameFor(const QString &entryName, const QString &foldedName)
{
    // For ".log.txt.Ab3dE9.tmp", 19 - 1 - 1 - 6 - 4 leaves 7, the length of "log.txt", and the dot
    // is expected at index 8.
    const qsizetype nameLength = entryName.size() - kPrefix.size() - 1 - kRandomChars - kSuffix.size();
    if (nameLength <= 0 || !entryName.startsWith(kPrefix) || !entryName.endsWith(kSuffix))
        return false;
    const qsizetype dot = kPrefix.size() + nameLength;
    if (entryName[dot] != u'.')
        return false;
    for (qsizetype i = dot + 1; i < dot + 1 + kRandomChars; ++i)
        if (!isRandomChar(entryName[i]))
            return false;
    // Only the entry's side is folded here; the caller passes the other already folded.
    return foldCase(entryName.mid(kPrefix.size(), nameLength)) == foldedName;
}

int removeStaleTemporaries(int folderFd, const QList<QByteArray> &names)
{
    int removed = 0;
    const time_t now = ::time(nullptr);
    for (const QByteArray &name : names) {
        struct stat info
        { };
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
