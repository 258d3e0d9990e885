// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/HistoryLog.h"

#include "files/TextFileStore.h"
#include "files/TextHelpers.h"

FileResult HistoryLog::ensureHistoryLog(const QString &appDir)
{
    m_place = {appDir, QStringLiteral("История.txt")};
    // No separate existence test: the creation takes the folder lock, under
    // which the leftovers of killed writers go, and it only ever makes a file
    // where nothing of that name is, so it cannot empty an existing log.
    return createFileIfMissing(m_place);
}

FileResult HistoryLog::logPlayer(const QString &name)
{
    return appendLine(m_place, playerLine(name, nowText()));
}

FileResult HistoryLog::logSettings(int count, int interval)
{
    return appendLine(m_place, settingsLine(count, interval));
}

FileResult HistoryLog::logVictory()
{
    return appendLine(m_place, victoryLine());
}

FileResult HistoryLog::logDefeat(int number)
{
    return appendLine(m_place, defeatLine(number));
}

QString playerLine(const QString &name, const QString &nowText)
{
    // Concatenated, not arg(): a name holding "%1" must come out as typed.
    return name + QStringLiteral(" :> ") + nowText;
}

QString settingsLine(int count, int interval)
{
    return QStringLiteral("   Параметры: count = %1; interval = %2").arg(count).arg(interval);
}

QString victoryLine()
{
    return QStringLiteral("   Победа!");
}

QString defeatLine(int number)
{
    return QStringLiteral("   Поражение! %1 полоса сверху.").arg(number);
}
