// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A file named once: its folder and its name in it. The program's own files
// are made this way from the data folder and a fixed name, and carried so
// to the store, which opens the folder and looks the name up in it; no path
// is split or joined again on the way.

#include <QString>

struct FilePlace
{
    QString folder;  // "/" for a file in the root folder
    QString name;

    // The one split of a full path: the part before the last "/" or "\" is
    // the folder (the root when there is none), the rest the name.
    static FilePlace of(const QString &path);
    // The full path, for messages and logs.
    QString path() const;
};
