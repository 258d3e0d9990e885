// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/SettingsFile.h"

#include "files/TextFileStore.h"
#include "game/GameTypes.h"
#include "settings/KeyLines.h"
#include "settings/ParsedNumber.h"

namespace {

// Turns the settings file's text into the two numbers the game uses, and back. Start-up loads the
// file, reduces it to a fixed layout in memory and saves that; later changes edit the same lines
// and save again. The texts stay as found, and range checks happen only when numbers are taken
// from them, so an unusable value survives in the file while the game gets a default.
const QString kCountKey = QStringLiteral("count=");
const QString kIntervalKey = QStringLiteral("interval=");

const QString kDefaultCountText = QString::number(kDefaultLaneCount);
const QString kDefaultIntervalText = QString::number(kDefaultBaseInterval);

// The low 32 bits of the number in the text, or nothing when its digits do
// not fit in 64 bits.
bool readValue(const LineList &lines, const QString &key, const QString &defaultText, qint32 &value)
{
    const ParsedNumber parsed = parseNumber(readKey(lines, key, defaultText));
    if (!parsed.isOk())
        return false;
    // Wraps instead of failing: 4294967303 is 2^32 + 7, so it reads as 7 and then passes the lane
    // count check.
    value = lowBits32(parsed.value());
    return true;
}

}  // namespace

FileResult rebuildSettingsFile(SettingsFile &settings, const QString &folder, const QString &title)
{
    settings.place = {folder, kSettingsFileName};
    // Everything is reset first, so a repeated call after a busy lock carries nothing over from
    // the failed try.
    settings.lines = LineList();
    settings.writable = true;
    settings.unreadReason = FileResult();
    const FileResult loaded = loadLines(settings.lines, settings.place, kSettingsMaxBytes, kSettingsMaxLines);
    // A file that is there but could not be read keeps its values: writing
    // the defaults over it would lose them.
    if (!loaded && loaded.error() != FileError::Missing && loaded.error() != FileError::FolderMissing) {
        settings.writable = false;
        settings.unreadReason = loaded;
    }

    LineList rebuilt;
    rebuilt.append(QStringLiteral("[Программа: %1]").arg(title));
    rebuilt.append(QString());
    rebuilt.append(QStringLiteral("[Настройки пользователя программы]"));
    rebuilt.append(readKeyLine(settings.lines, kCountKey, kDefaultCountText));
    rebuilt.append(readKeyLine(settings.lines, kIntervalKey, kDefaultIntervalText));
    // Done before the returns below, so the lines hold usable values even when the load failed.
    settings.lines.setText(rebuilt.text());

    if (loaded.isRetryable())
        return loaded;
    if (!settings.writable)
        return {};
    const FileResult saved = saveLines(settings.lines, settings.place);
    // Only a failure worth retrying is passed on; after any other, the run goes on with the lines
    // in memory.
    return saved.isRetryable() ? saved : FileResult();
}

FileResult readSettingsFile(const FilePlace &place, SettingsValues &values)
{
    LineList lines;
    // On failure the caller's values are left untouched.
    if (const FileResult loaded = loadLines(lines, place, kSettingsMaxBytes, kSettingsMaxLines); !loaded)
        return loaded;
    values = settingsValues(lines);
    return {};
}

SettingsValues settingsValues(const LineList &lines)
{
    SettingsValues values;
    qint32 count = 0;
    if (readValue(lines, kCountKey, kDefaultCountText, count) && count >= kMinLaneCount && count <= kMaxLaneCount)
        values.laneCount = count;
    qint32 interval = 0;
    // A number such as 2147483648 turns negative in its low 32 bits, so it also ends up as the
    // default.
    if (readValue(lines, kIntervalKey, kDefaultIntervalText, interval) && interval >= 0)
        values.baseInterval = interval;
    return values;
}

FileResult storeSettings(SettingsFile &settings, qint32 laneCount, qint32 baseInterval)
{
    writeKey(settings.lines, kCountKey, QString::number(laneCount));
    writeKey(settings.lines, kIntervalKey, QString::number(baseInterval));
    // Checked after the lines are changed; the error carries the system error of the original
    // failed load.
    if (!settings.writable)
        return FileResult::failure(FileError::KeptUnread, settings.place.path(), settings.unreadReason.systemError());
    return saveLines(settings.lines, settings.place);
}
