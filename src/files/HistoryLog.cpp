#include "files/HistoryLog.h"

#include "files/TextFileStore.h"
#include "files/TextHelpers.h"

void HistoryLog::EnsureHistoryLog(const QString &appDir)
{
    // Joined with "/": the folder comes from the system, which knows no "\".
    HistoryPath = appDir + QStringLiteral("/История.txt");
    // The existence test can miss a file that is there (say, under a symlink);
    // the creation itself only ever makes a file where nothing of that name is.
    if (!FileExistsFolded(HistoryPath))
        CreateFileIfMissing(HistoryPath);
}

void HistoryLog::LogPlayer(const QString &name)
{
    AppendLine(HistoryPath, PlayerLine(name, nowText()));
}

void HistoryLog::LogSettings(int count, int interval)
{
    AppendLine(HistoryPath, SettingsLine(count, interval));
}

void HistoryLog::LogVictory()
{
    AppendLine(HistoryPath, VictoryLine());
}

void HistoryLog::LogDefeat(int number)
{
    AppendLine(HistoryPath, DefeatLine(number));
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
