#include "files/HistoryLog.h"

#include "files/TextFileStore.h"
#include "files/TextHelpers.h"

FileResult HistoryLog::ensureHistoryLog(const QString &appDir)
{
    // Joined with "/": the folder comes from the system, which knows no "\".
    m_path = appDir + QStringLiteral("/История.txt");
    // The existence test leaves the process in the folder, as it always has.
    // The creation runs either way: it takes the folder lock, under which the
    // leftovers of killed writers go, and it only ever makes a file where
    // nothing of that name is, so it cannot empty a log the test missed.
    fileExistsFolded(m_path);
    return createFileIfMissing(m_path);
}

FileResult HistoryLog::logPlayer(const QString &name)
{
    return appendLine(m_path, playerLine(name, nowText()));
}

FileResult HistoryLog::logSettings(int count, int interval)
{
    return appendLine(m_path, settingsLine(count, interval));
}

FileResult HistoryLog::logVictory()
{
    return appendLine(m_path, victoryLine());
}

FileResult HistoryLog::logDefeat(int number)
{
    return appendLine(m_path, defeatLine(number));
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
