#include "files/HistoryLog.h"

#include "files/TextFileStore.h"
#include "files/TextHelpers.h"

FileResult HistoryLog::EnsureHistoryLog(const QString &appDir)
{
    // Joined with "/": the folder comes from the system, which knows no "\".
    HistoryPath = appDir + QStringLiteral("/История.txt");
    // The existence test leaves the process in the folder, as it always has.
    // The creation runs either way: it takes the folder lock, under which the
    // leftovers of killed writers go, and it only ever makes a file where
    // nothing of that name is, so it cannot empty a log the test missed.
    FileExistsFolded(HistoryPath);
    return CreateFileIfMissing(HistoryPath);
}

FileResult HistoryLog::LogPlayer(const QString &name)
{
    return AppendLine(HistoryPath, PlayerLine(name, nowText()));
}

FileResult HistoryLog::LogSettings(int count, int interval)
{
    return AppendLine(HistoryPath, SettingsLine(count, interval));
}

FileResult HistoryLog::LogVictory()
{
    return AppendLine(HistoryPath, VictoryLine());
}

FileResult HistoryLog::LogDefeat(int number)
{
    return AppendLine(HistoryPath, DefeatLine(number));
}

QString PlayerLine(const QString &name, const QString &nowText)
{
    // Concatenated, not arg(): a name holding "%1" must come out as typed.
    return name + QStringLiteral(" :> ") + nowText;
}

QString SettingsLine(int count, int interval)
{
    return QStringLiteral("   Параметры: count = %1; interval = %2").arg(count).arg(interval);
}

QString VictoryLine()
{
    return QStringLiteral("   Победа!");
}

QString DefeatLine(int number)
{
    return QStringLiteral("   Поражение! %1 полоса сверху.").arg(number);
}
