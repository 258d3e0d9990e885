#pragma once
// The settings file "Программа.ini" beside the executable, as kept for a run.

#include "files/FileResult.h"
#include "files/LineList.h"

#include <QString>
#include <QtGlobal>

inline constexpr qint32 kDefaultLaneCount = 4;
inline constexpr qint32 kDefaultBaseInterval = 200;

struct SettingsFile
{
    QString path;
    LineList lines;
    // False when a file was there at start-up but could not be read: its
    // content is then never written over during this run.
    bool writable = true;
    // Why it could not be read, when writable is false.
    FileResult unreadReason;
};

// Loads the file, rebuilds it to the five-line layout keeping the value texts
// of "count=" and "interval=" and writes it back.
void rebuildSettingsFile(SettingsFile &settings, const QString &appDir, const QString &title);

struct SettingsValues
{
    qint32 laneCount = kDefaultLaneCount;
    qint32 baseInterval = kDefaultBaseInterval;
};

// The two values as the game may use them. A value the game cannot run with
// (a count outside 1..256, a negative delay, digits beyond 64 bits) gives the
// default instead; the file keeps its text.
SettingsValues readSettings(const LineList &lines);

// Writes the two values into the lines and saves the file (when writable).
// Says why the file was not written, if it was not: the values in the lines
// take effect either way.
FileResult storeSettings(SettingsFile &settings, qint32 laneCount, qint32 baseInterval);
