// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up rebuild of the settings file from any bytes.

#include "FuzzInput.h"
#include "FuzzTempDir.h"

#include "files/TextFileStore.h"
#include "platform/TextCodec.h"
#include "settings/KeyLines.h"
#include "settings/SettingsFile.h"

#include <QFile>

// Writes the input as the settings file, loads it once as a reference, lets the rebuild work on
// the same path, then compares the rebuilt lines, the bytes on disk and the parsed values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = FuzzFolder();
    const QString path = folder + QStringLiteral("/Программа.ini");
    {
        // The inner scope closes the file, so its bytes are flushed before anything reads the
        // path.
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    // Has to be loaded ahead of the rebuild, which may replace the contents of this same path.
    LineList before;
    FUZZ_CHECK(loadLines(before, FilePlace::of(path)));

    SettingsFile settings;
    FUZZ_CHECK(rebuildSettingsFile(settings, folder, QStringLiteral("Мигунок")));
    // A file over the settings file's caps is played with the defaults and
    // left as it was.
    if (size > size_t(kSettingsMaxBytes) || !settings.writable) {
        // Either condition leads here, so a file left unwritable for a reason other than its size
        // also fails this check.
        FUZZ_CHECK(settings.unreadReason.error() == FileError::TooLarge);
        FUZZ_CHECK(settingsValues(settings.lines).laneCount == kDefaultLaneCount);
        QFile kept(path);
        FUZZ_CHECK(kept.open(QIODevice::ReadOnly));
        FUZZ_CHECK(kept.readAll() == QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        return 0;
    }
    FUZZ_CHECK(settings.writable);

    const LineList &lines = settings.lines;
    FUZZ_CHECK(lines.count() == 5);
    FUZZ_CHECK(lines.at(0) == QStringLiteral("[Программа: Мигунок]"));
    FUZZ_CHECK(lines.at(1).isEmpty());
    FUZZ_CHECK(lines.at(2) == QStringLiteral("[Настройки пользователя программы]"));
    // The value texts are carried over exactly as they stood.
    FUZZ_CHECK(lines.at(3) == readKeyLine(before, QStringLiteral("count="), QStringLiteral("4")));
    FUZZ_CHECK(lines.at(4) == readKeyLine(before, QStringLiteral("interval="), QStringLiteral("200")));

    QFile written(path);
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    FUZZ_CHECK(written.readAll() == encodeCp1251(lines.text()));

    const SettingsValues values = settingsValues(lines);
    // The range is enforced when values are parsed, not in the stored text: a count of 999 would
    // stay in the file, yet laneCount must still come out within 1 to 256.
    FUZZ_CHECK(values.laneCount >= 1 && values.laneCount <= 256);
    FUZZ_CHECK(values.baseInterval >= 0);
    // The unrebuilt lines must parse within the same limits.
    const SettingsValues fromFile = settingsValues(before);
    FUZZ_CHECK(fromFile.laneCount >= 1 && fromFile.laneCount <= 256);
    FUZZ_CHECK(fromFile.baseInterval >= 0);
    return 0;
}
