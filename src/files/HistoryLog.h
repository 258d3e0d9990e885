// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The history log beside the executable: one appended line per event. The
// log is only ever appended to; each call says whether its line got in, and
// a LockBusy result may be tried again later with the same line.

#include "files/FilePlace.h"
#include "files/FileResult.h"

#include <QString>

class HistoryLog
{
public:
    // Sets the place to "История.txt" in appDir and creates the log empty
    // when it is missing. An existing log is never emptied. Also clears away
    // temporary files that killed writers left beside it.
    FileResult ensureHistoryLog(const QString &appDir);

    FileResult logPlayer(const QString &name);
    FileResult logSettings(int count, int interval);
    FileResult logVictory();
    FileResult logDefeat(int number);

    // The log's place, once ensureHistoryLog set it.
    const FilePlace &place() const { return m_place; }

private:
    FilePlace m_place;
};

// The line texts, without the line end.
QString playerLine(const QString &name, const QString &nowText);
QString settingsLine(int count, int interval);
QString victoryLine();
QString defeatLine(int number);
