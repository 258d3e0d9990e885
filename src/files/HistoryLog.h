#pragma once
// The history log beside the executable: one appended line per event.

#include <QString>

class HistoryLog
{
public:
    // Sets HistoryPath to appDir + "/История.txt" and creates the log empty
    // when it is missing. An existing log is never emptied.
    void EnsureHistoryLog(const QString &appDir);

    void LogPlayer(const QString &name);
    void LogSettings(int count, int interval);
    void LogVictory();
    void LogDefeat(int number);

    QString HistoryPath;
};

// The line texts, without the line end.
QString PlayerLine(const QString &name, const QString &nowText);
QString SettingsLine(int count, int interval);
QString VictoryLine();
QString DefeatLine(int number);
