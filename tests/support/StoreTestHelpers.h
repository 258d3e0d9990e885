// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Small helpers the file and settings tests share: a LineList from a list of
// texts, a path as the file system's bytes, an entry's lstat() and mode, and the store
// helper program.

#include "files/LineList.h"

#include <QByteArray>
#include <QCoreApplication>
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

// The entry's permission bits (a link's own); 0 when there is none.
inline mode_t ModeOf(const QString &path)
{
    return Lstat(path).st_mode & 07777;
}

// tests/files/StoreHelper.cpp, which the build puts in tests/files (the
// results' tests use it too). Found at
// run time rather than compiled in, so that the test's object does not depend
// on the build folder's path and a clone elsewhere finds it in the compiler
// cache.
inline QString StoreHelperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../files/files_store_helper");
}
