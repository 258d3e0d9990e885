// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The settings file, as kept for a run: its lines, and whether this run may
// write it.

#include "files/FileResult.h"
#include "files/LineList.h"
#include "files/LockedFolder.h"
#include "game/GameTypes.h"

#include <QString>
#include <QtGlobal>

// The two files' names in the data folder.
inline const QString kSettingsFileName = QStringLiteral("Программа.ini");
inline const QString kHistoryFileName = QStringLiteral("История.txt");

// The most of a settings file that is read: five short lines as the program
// writes them take under 100 bytes, so these leave room for hand edits and
// comments while no file, whatever it holds, costs more than a few
// kilobytes of memory or any time worth noticing. A larger file counts as
// unreadable: the run plays with the defaults and never writes over it.
inline constexpr qint64 kSettingsMaxBytes = 4096;
inline constexpr int kSettingsMaxLines = 64;

struct SettingsFile
{
    FilePlace place;
    LineList lines;
    // False when a file was there at start-up but could not be read: its
    // content is then never written over during this run.
    bool writable = true;
    // Why it could not be read, when writable is false.
    FileResult unreadReason;
};

// Loads the file, rebuilds it to the five-line layout keeping the value texts
// of "count=" and "interval=" and writes it back. LockBusy when the folder
// lock was held, for the caller to try again later (the settings then say
// the file could not be read, until a later try reads it); otherwise OK,
// whatever became of the file.
FileResult rebuildSettingsFile(SettingsFile &settings, const QString &folder, const QString &title);

struct SettingsValues
{
    qint32 laneCount = kDefaultLaneCount;
    qint32 baseInterval = kDefaultBaseInterval;
};

// The two values as the game may use them. A value the game cannot run with
// (a count outside 1..256, a negative delay, digits beyond 64 bits) gives the
// default instead; the file keeps its text.
SettingsValues settingsValues(const LineList &lines);

// The values in the file now, as settingsValues gives them; fails when the
// file is not there or could not be read whole (within the caps above).
FileResult readSettingsFile(const FilePlace &place, SettingsValues &values);

// Writes the two values into the lines and saves the file (when writable).
// Says why the file was not written, if it was not: the values in the lines
// take effect either way.
FileResult storeSettings(SettingsFile &settings, qint32 laneCount, qint32 baseInterval);
