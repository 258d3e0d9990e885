// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the settings file and the history log live.
//
// A portable copy (a folder the player can write, such as the build folder or
// an unpacked one, or a folder that already holds the settings file, such as a
// read-only USB stick prepared with one) keeps them beside the executable.
// An installed copy (the executable in the folder the install step puts it
// in, or in a folder the player cannot write) keeps each user's own in that
// user's data folder, so that a system folder is never written to, not even
// by root, and two users never share their files.

#include <QString>

enum class FolderState {
    Usable,    // a folder this user can write
    Missing,   // nothing there yet: it is created before use
    Unusable,  // there, but not a folder this user can write
};

// What the choice rests on. currentDataFolderFacts() reads them from the
// running system; tests write them by hand.
struct DataFolderFacts
{
    QString executableFolder;
    bool executableFolderWritable = false;  // by this user; a read-only mount is not
    bool settingsFileBeside = false;        // a regular file, its name matched case-folded
    QString installedFolder;                // where the install step puts the executable
    QString userDataFolder;                 // this user's own, never empty on Linux
    FolderState userDataFolderState = FolderState::Usable;
};

struct DataFolderChoice
{
    QString folder;
    bool createFirst = false;  // the user's data folder is missing

    bool operator==(const DataFolderChoice &) const = default;
};

DataFolderChoice chooseDataFolder(const DataFolderFacts &facts);

// The facts for an executable in executableFolder. settingsFileName is looked
// up there the way the file store finds it (case-folded, regular files only).
DataFolderFacts currentDataFolderFacts(const QString &executableFolder, const QString &settingsFileName,
                                       const QString &installedFolder, const QString &userDataFolder);

// Chooses the folder and creates it when it is the user's missing data folder:
// each folder made on the way gets mode 0700, as the player's data is nobody
// else's. A folder that cannot be made is still the one returned; the files
// then cannot be saved, as in any folder the player cannot write.
QString prepareDataFolder(const DataFolderFacts &facts);
