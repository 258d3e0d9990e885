// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FilePlace.h"

#include "files/TextHelpers.h"

// Splits a path into folder and name and joins them again, adding a slash only where needed: "/"
// and "a" give "/a".
FilePlace FilePlace::of(const QString &path)
{
    const QString folder = dirOf(path);
    return {folder.isEmpty() ? QStringLiteral("/") : folder, fileNameOf(path)};
}

QString FilePlace::path() const
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}
