// The start-up rebuild of the settings file from any bytes.

#include "FuzzInput.h"
#include "FuzzTempDir.h"

#include "files/TextFileStore.h"
#include "platform/TextCodec.h"
#include "settings/KeyLines.h"
#include "settings/SettingsFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = FuzzFolder();
    const QString path = folder + QStringLiteral("/Программа.ini");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    LineList before;
    FUZZ_CHECK(LoadLines(before, path));

    SettingsFile settings;
    RebuildSettingsFile(settings, folder, QStringLiteral("Мигунок"));
    FUZZ_CHECK(settings.Writable);

    const LineList &lines = settings.SettingsLines;
    FUZZ_CHECK(lines.Count() == 5);
    FUZZ_CHECK(lines.Strings(0) == QStringLiteral("[Программа: Мигунок]"));
    FUZZ_CHECK(lines.Strings(1).isEmpty());
    FUZZ_CHECK(lines.Strings(2) == QStringLiteral("[Настройки пользователя программы]"));
    // The value texts are carried over exactly as they stood.
    FUZZ_CHECK(lines.Strings(3) == ReadKeyLine(before, QStringLiteral("count="), QStringLiteral("4")));
    FUZZ_CHECK(lines.Strings(4) == ReadKeyLine(before, QStringLiteral("interval="), QStringLiteral("200")));

    QFile written(path);
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    FUZZ_CHECK(written.readAll() == EncodeCp1251(lines.Text()));

    const SettingsValues values = ReadSettings(lines);
    FUZZ_CHECK(values.LaneCount >= 1 && values.LaneCount <= 256);
    FUZZ_CHECK(values.BaseInterval >= 0);
    const SettingsValues fromFile = ReadSettings(before);
    FUZZ_CHECK(fromFile.LaneCount >= 1 && fromFile.LaneCount <= 256);
    FUZZ_CHECK(fromFile.BaseInterval >= 0);
    return 0;
}
