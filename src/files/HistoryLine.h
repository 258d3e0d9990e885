// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The history log's four lines, written here for the game and the settings
// dialog and read back here when the log is taken into the results
// database, so that what is read is exactly what is written.

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The lines as they are appended, without the line end.
QString playerLine(const QString &name, const QString &nowText);
QString settingsLine(int count, int interval);
QString victoryLine();
QString defeatLine(int number);
// The date and time a player line carries: "dd.mm.yyyy hh:nn:ss".
QString historyTimeText(const QDateTime &time);

// One line of the log read back from its Windows-1251 bytes (without the
// line end): which of the four it is and what it holds, or Unreadable for
// any other text, which the program never writes.
struct HistoryLine
{
    enum class Kind { Unreadable, Player, Settings, Victory, Defeat };

    Kind kind = Kind::Unreadable;
    // Player: the name's bytes (a view into the line read) and a valid date
    // and time; a name may hold " :> " itself, the date and time end it.
    QByteArrayView name;
    QByteArrayView timeText;
    QDate date;
    QTime time;
    // Settings: the two values as written (any 32-bit number); Defeat: the
    // lane counted from the top.
    int count = 0;
    int interval = 0;
    int lane = 0;

    static HistoryLine parse(QByteArrayView line);
};
