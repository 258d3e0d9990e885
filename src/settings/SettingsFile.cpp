// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
bool readValue(const LineList &lines, const QString &key, const QString &defaultText, qint32 &value)
{
    const ParsedNumber parsed = parseNumber(readKey(lines, key, defaultText));
    if (!parsed.isOk())
        return false;
    value = lowBits32(parsed.value());
    return true;
}

}  // namespace

FileResult rebuildSettingsFile(SettingsFile &settings, const QString &appDir, const QString &title)
{
    settings.place = {appDir, QStringLiteral("Программа.ini")};
    settings.lines = LineList();
    settings.writable = true;
    settings.unreadReason = FileResult();
    const FileResult loaded = loadLines(settings.lines, settings.place, kSettingsMaxBytes, kSettingsMaxLines);
    // A file that is there but could not be read keeps its values: writing
    // the defaults over it would lose them.
    if (!loaded && (loaded.isRetryable() || lookupFolded(settings.place).kind != EntryKind::Missing)) {
        settings.writable = false;
        settings.unreadReason = loaded;
    }

    LineList rebuilt;
    rebuilt.append(QStringLiteral("[Программа: %1]").arg(title));
    rebuilt.append(QString());
    rebuilt.append(QStringLiteral("[Настройки пользователя программы]"));
    rebuilt.append(readKeyLine(settings.lines, kCountKey, QStringLiteral("4")));
    rebuilt.append(readKeyLine(settings.lines, kIntervalKey, QStringLiteral("200")));
    settings.lines.setText(rebuilt.text());

    if (loaded.isRetryable())
        return loaded;
    if (!settings.writable)
        return {};
    const FileResult saved = saveLines(settings.lines, settings.place);
    return saved.isRetryable() ? saved : FileResult();
}

FileResult readSettingsFile(const FilePlace &place, SettingsValues &values)
{
    LineList lines;
    if (const FileResult loaded = loadLines(lines, place, kSettingsMaxBytes, kSettingsMaxLines); !loaded)
        return loaded;
    values = readSettings(lines);
    return {};
}

SettingsValues readSettings(const LineList &lines)
{
    SettingsValues values;
    qint32 count = 0;
    if (readValue(lines, kCountKey, QStringLiteral("4"), count) && count >= 1 && count <= kMaxLaneCount)
        values.laneCount = count;
    qint32 interval = 0;
    if (readValue(lines, kIntervalKey, QStringLiteral("200"), interval) && interval >= 0)
        values.baseInterval = interval;
    return values;
}

FileResult storeSettings(SettingsFile &settings, qint32 laneCount, qint32 baseInterval)
{
    writeKey(settings.lines, kCountKey, QString::number(laneCount));
    writeKey(settings.lines, kIntervalKey, QString::number(baseInterval));
    if (!settings.writable)
        return FileResult::failure(FileError::KeptUnread, settings.place.path(), settings.unreadReason.systemError());
    return saveLines(settings.lines, settings.place);
}
