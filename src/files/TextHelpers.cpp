// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextHelpers.h"

#include "files/HistoryLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

// Cuts paths into parts, finds the running executable, folds case and gives the current time as
// text. The path functions rest on one split: fileNameOf joins its parts again, and appDir reaches
// it through dirOf.
QString nowText()
{
    return historyTimeText(QDateTime::currentDateTime());
}

PathParts splitPath(const QString &path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "a.b/c" has its dot at 1 and separator
    // at 3, so no extension.
    if (dot <= sep)
        dot = -1;
    PathParts parts;
    if (sep > 0)
        parts.directory = path.left(sep);
    const qsizetype nameEnd = dot >= 0 ? dot : path.size();
    parts.name = path.mid(sep + 1, nameEnd - sep - 1);
    if (dot >= 0)
        parts.extension = path.mid(dot + 1);
    return parts;
}

QString fileNameOf(const QString &path)
{
    const PathParts parts = splitPath(path);
    QString name = parts.name + u'.' + parts.extension;
    // The joining dot goes, and any the name ended in: "a.." gives "a".
    if (parts.extension.isEmpty())
        while (name.endsWith(u'.'))
            name.chop(1);
    return name;
}

QString dirOf(const QString &path)
{
    return splitPath(path).directory;
}

QString appPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Works before the application object exists, by resolving the kernel's link.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString appDir()
{
    return dirOf(appPath());
}

QString foldCase(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        // Both ranges have their small letters 0x20 higher: U+0410 becomes U+0430.
        if ((u >= u'A' && u <= u'Z') || (u >= u'А' && u <= u'Я'))
            c = QChar(static_cast<char16_t>(u + 0x20));
    }
    return folded;
}
