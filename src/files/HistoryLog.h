#pragma once
// The history log beside the executable: one appended line per event. The
// log is only ever appended to; each call says whether its line got in, and
// a LockBusy result may be tried again later with the same line.

#include "files/FileResult.h"

#include <QString>

class HistoryLog
{
public:
    // Sets HistoryPath to appDir + "/История.txt" and creates the log empty
    // when it is missing. An existing log is never emptied. Also clears away
    // temporary files that killed writers left beside it.
    FileResult EnsureHistoryLog(const QString &appDir);

    FileResult LogPlayer(const QString &name);
    FileResult LogSettings(int count, int interval);
    FileResult LogVictory();
    FileResult LogDefeat(int number);

    QString HistoryPath;
};

// The line texts, without the line end.
QString PlayerLine(const QString &name, const QString &nowText);
QString SettingsLine(int count, int interval);
QString VictoryLine();
QString DefeatLine(int number);
