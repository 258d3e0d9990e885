#include "settings/SettingsFile.h"

#include "files/TextFileStore.h"
#include "files/TextHelpers.h"
#include "settings/KeyLines.h"

namespace {

const QString kCountKey = QStringLiteral("count=");
const QString kIntervalKey = QStringLiteral("interval=");

// The lane layout counts lanes with an 8-bit index; a larger count, or none,
// has no defined game, so a hand-edited file cannot bring one in.
constexpr qint32 kMaxLaneCount = 256;

// The low 32 bits of the number in the text, or nothing when its digits do
// not fit in 64 bits.
bool ReadValue(const LineList &lines, const QString &key, const QString &defaultText, qint32 &value)
{
    try {
        value = LowBits32(ParseNumber(ReadKey(lines, key, defaultText)));
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

}  // namespace

void RebuildSettingsFile(SettingsFile &settings, const QString &appDir, const QString &title)
{
    // Joined with "/": the folder comes from the system, which knows no "\".
    settings.SettingsPath = appDir + QStringLiteral("/Программа.ini");
    settings.SettingsLines = LineList();
    const bool loaded = LoadLines(settings.SettingsLines, settings.SettingsPath);
    // A file that is there but could not be read keeps its values: writing
    // the defaults over it would lose them.
    if (!loaded && LookupFolded(settings.SettingsPath).Kind != EntryKind::Missing)
        settings.Writable = false;

    LineList rebuilt;
    rebuilt.Add(QStringLiteral("[Программа: %1]").arg(title));
    rebuilt.Add(QString());
    rebuilt.Add(QStringLiteral("[Настройки пользователя программы]"));
    rebuilt.Add(ReadKeyLine(settings.SettingsLines, kCountKey, QStringLiteral("4")));
    rebuilt.Add(ReadKeyLine(settings.SettingsLines, kIntervalKey, QStringLiteral("200")));
    settings.SettingsLines.SetText(rebuilt.Text());

    if (settings.Writable)
        SaveLines(settings.SettingsLines, settings.SettingsPath);
}

SettingsValues ReadSettings(const LineList &lines)
{
    SettingsValues values;
    qint32 count = 0;
    if (ReadValue(lines, kCountKey, QStringLiteral("4"), count) && count >= 1 && count <= kMaxLaneCount)
        values.LaneCount = count;
    qint32 interval = 0;
    if (ReadValue(lines, kIntervalKey, QStringLiteral("200"), interval) && interval >= 0)
        values.BaseInterval = interval;
    return values;
}

bool StoreSettings(SettingsFile &settings, qint32 laneCount, qint32 baseInterval)
{
    WriteKey(settings.SettingsLines, kCountKey, QString::number(laneCount));
    WriteKey(settings.SettingsLines, kIntervalKey, QString::number(baseInterval));
    if (!settings.Writable)
        return false;
    return SaveLines(settings.SettingsLines, settings.SettingsPath);
}
