// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Small helpers the file and settings tests share: a LineList from a list of
// texts, a path as the file system's bytes, and an entry's lstat().

#include "files/LineList.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

inline LineList Lines(const QStringList &lines)
{
    LineList list;
    for (const QString &line : lines)
        list.append(line);
    return list;
}

inline QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The entry itself (a link is not followed); all zero, st_mode included, when
// there is none.
inline struct stat Lstat(const QString &path)
{
    struct stat info
    { };
    if (::lstat(Encoded(path).constData(), &info) != 0)
        info = {};
    return info;
}
