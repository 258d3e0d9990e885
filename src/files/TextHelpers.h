// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Small stateless helpers of the files: paths, the executable's folder, the
// case folding of file names, and the time as the history log writes it.

#include <QString>

// Local date and time as "dd.mm.yyyy hh:nn:ss" (colon as time separator).
QString nowText();

struct PathParts
{
    QString directory;
    QString name;
    QString extension;
};
// Backslash and slash both separate directories.
PathParts splitPath(const QString &path);
QString fileNameOf(const QString &path);
QString dirOf(const QString &path);

// The running executable and its folder (no trailing separator).
QString appPath();
QString appDir();

// Only A-Z and А-Я become small letters; Ё and other capitals stay.
QString foldCase(const QString &text);
