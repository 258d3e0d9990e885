// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/SettingsFile.h"

#include "files/TextFileStore.h"
#include "platform/TextCodec.h"
#include "settings/KeyLines.h"

#include "HeldLock.h"
#include "LockTries.h"
#include "SettingsFileText.h"
#include "StoreTestHelpers.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Runs the settings file code against real files in temporary folders. rebuildSettingsFile() takes
// what stands under the name, keeps the two value texts and rewrites the rest; storeSettings()
// then puts new values into the same file, and settingsValues() turns the lines in memory into
// numbers the game can run with. A SettingsFile carries the state between these calls: its lines
// still give values when writable is false, but storeSettings() then reports failure and the disk
// stays as it was. Tests that store therefore rebuild first.
const QString kTitle = QStringLiteral("Мигунок");
const QString kName = QStringLiteral("Программа.ini");

}  // namespace

// The last line containing a key wins, wherever in the line the key stands, so "discount=9" beats
// the earlier "count=3". Matching is case-sensitive. A missing key gets its default text, 4 or
// 200, while an empty "interval=" stays empty and reads as 0.
TEST(RebuildSettingsFile, KeepsOnlyTheTwoValueTexts)
{
    struct Case
    {
        const char *what;
        std::optional<QString> before;  // nullopt: no file
        QString countText;
        QString intervalText;
        // The number can differ from the text that is kept: twenty nines stay in the file but give
        // 4 and 200.
        qint32 laneCount;
        qint32 baseInterval;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "4", "200", 4, 200},
        {"interval only", QStringLiteral("interval=0"), "4", "0", 4, 0},
        {"two count lines", QStringLiteral("count=5\r\n; comment\r\ncount=7\r\n"), "7", "200", 7, 200},
        {"key at the end of a longer word", QStringLiteral("count=3\r\ndiscount=9\r\n"), "9", "200", 9, 200},
        {"capital key is another key", QStringLiteral("Count=9\r\n"), "4", "200", 4, 200},
        {"empty value", QStringLiteral("count=6\ninterval=\n"), "6", "", 6, 0},
        {"spaces and letters kept verbatim", QStringLiteral("count= 7 мс\r\ninterval=abc\r\n"), QStringLiteral(" 7 мс"),
         "abc", 7, 0},
        {"digits beyond 64 bits", QStringLiteral("count=99999999999999999999\r\ninterval=99999999999999999999"),
         "99999999999999999999", "99999999999999999999", 4, 200},
        {"a full earlier layout", settingsFileText("12", "10"), "12", "10", 12, 10},
    };
    for (const Case &c : cases) {
        TempDir dir;
        if (c.before)
            TempDir::WriteBytes(dir.File(kName), encodeCp1251(*c.before));
        SettingsFile settings;
        rebuildSettingsFile(settings, dir.Path(), kTitle);
        EXPECT_EQ(settings.place.path(), dir.File(kName)) << c.what;
        EXPECT_TRUE(settings.writable) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(dir.File(kName)), settingsFileBytes(c.countText, c.intervalText)) << c.what;
        EXPECT_EQ(settings.lines.text(), settingsFileText(c.countText, c.intervalText)) << c.what;
        const SettingsValues values = settingsValues(settings.lines);
        EXPECT_EQ(values.laneCount, c.laneCount) << c.what;
        EXPECT_EQ(values.baseInterval, c.baseInterval) << c.what;
        // A single entry means that no temporary or lock file is left beside the settings.
        EXPECT_EQ(dir.Entries(), QStringList({kName})) << c.what;
    }
}

// The file found under the other spelling keeps that name through the rebuild and the store; a
// second file under kName would show up in the entries. The missing count line gets the default 4.
TEST(RebuildSettingsFile, OtherCaseSpellingIsRewrittenInPlace)
{
    TempDir dir;
    const QString lower = dir.File(QStringLiteral("программа.ini"));
    TempDir::WriteBytes(lower, "interval=30\r\n");
    SettingsFile settings;
    rebuildSettingsFile(settings, dir.Path(), kTitle);
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("программа.ini")}));
    EXPECT_EQ(TempDir::ReadBytes(lower), settingsFileBytes(4, 30));

    EXPECT_TRUE(storeSettings(settings, 9, 0));
    EXPECT_EQ(TempDir::ReadBytes(lower), settingsFileBytes(9, 0));
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("программа.ini")}));
}

TEST(RebuildSettingsFile, SomethingUnreadableUnderTheNameIsNeverWritten)
{
    struct Case
    {
        const char *what;
        void (*make)(const TempDir &);
    };
    // The link's target is a valid settings file with a count of 11, so getting 4 below shows that
    // the link is not followed.
    const Case cases[] = {
        {"symlink to a settings file",
         [](const TempDir &d) {
             TempDir::WriteBytes(d.File("real.ini"), "count=11\r\n");
             ASSERT_EQ(::symlink("real.ini", QFile::encodeName(d.File(kName)).constData()), 0);
         }},
        {"folder", [](const TempDir &d) { QDir().mkdir(d.File(kName)); }},
    };
    for (const Case &c : cases) {
        TempDir dir;
        c.make(dir);
        // Taken before the rebuild, to show that no name is added or removed. A write through the
        // link would not change the names, so the bytes of real.ini are compared as well.
        const QStringList entries = dir.Entries();
        SettingsFile settings;
        rebuildSettingsFile(settings, dir.Path(), kTitle);
        EXPECT_FALSE(settings.writable) << c.what;
        // The run still gets values it can play with.
        const SettingsValues values = settingsValues(settings.lines);
        EXPECT_EQ(values.laneCount, 4) << c.what;
        EXPECT_EQ(values.baseInterval, 200) << c.what;
        EXPECT_FALSE(storeSettings(settings, 5, 50)) << c.what;
        EXPECT_EQ(dir.Entries(), entries) << c.what;
        if (QFileInfo::exists(dir.File("real.ini"))) {
            EXPECT_EQ(TempDir::ReadBytes(dir.File("real.ini")), "count=11\r\n") << c.what;
        }
    }
}

TEST(RebuildSettingsFile, FileLockedByAnotherCopyKeepsItsValues)
{
    TempDir dir;
    const QByteArray before = "count=11\r\ninterval=0\r\n";
    TempDir::WriteBytes(dir.File(kName), before);
    HeldLock lock(dir.Path());
    ASSERT_TRUE(lock.Held());
    SettingsFile settings;
    // Busy, for the caller to try again; until a try gets through, the file
    // counts as unreadable and is not written.
    EXPECT_EQ(rebuildSettingsFile(settings, dir.Path(), kTitle).error(), FileError::LockBusy);
    EXPECT_FALSE(settings.writable);
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kName)), before);
    EXPECT_FALSE(storeSettings(settings, 5, 50));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kName)), before);

    // Let go before the caller gives up: the next try reads the file's values.
    lock.Release();
    // The same SettingsFile is used again: 11 and 0 come from the file, so the refused 5 and 50 do
    // not outlast a successful try.
    EXPECT_TRUE(rebuildSettingsFile(settings, dir.Path(), kTitle));
    EXPECT_TRUE(settings.writable);
    const SettingsValues values = settingsValues(settings.lines);
    EXPECT_EQ(values.laneCount, 11);
    EXPECT_EQ(values.baseInterval, 0);
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kName)), settingsFileBytes(11, 0));
}

// A settings file is five short lines; one over the caps, whatever it holds,
// is not read into memory, is played with the defaults and keeps its bytes.
// The caps are the promised 4096 bytes and 64 lines, written out here rather
// than taken from the code's constants, so that changing those is seen.
TEST(RebuildSettingsFile, AFileOverTheCapsKeepsItsBytesAndGivesTheDefaults)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // True when the file is within both caps; it must then be writable and give 9 and 30.
        bool read;
    };
    // 22 bytes and 2 line ends, with values unlike the defaults. Adding 4097 - 22 = 4075 letters
    // puts the file one byte over the cap; 63 more line feeds make 65 lines, 62 make 64. A lone CR
    // ends a line as well.
    const QByteArray valueLines = "count=9\r\ninterval=30\r\n";
    const Case cases[] = {
        {"a flood of 60 MB of line feeds", QByteArray(60 << 20, '\n'), false},
        {"4097 bytes", valueLines + QByteArray(4097 - valueLines.size(), 'a'), false},
        {"4096 bytes", valueLines + QByteArray(4096 - valueLines.size(), 'a'), true},
        {"65 lines", valueLines + QByteArray(65 - 2, '\n'), false},
        {"64 lines", valueLines + QByteArray(64 - 2, '\n'), true},
        {"65 lines ended by lone CRs", valueLines + QByteArray(65 - 2, '\r'), false},
    };
    for (const Case &c : cases) {
        TempDir dir;
        TempDir::WriteBytes(dir.File(kName), c.bytes);
        SettingsFile settings;
        // Unlike a busy lock, a file that is too large does not fail the call; the reason is found
        // in unreadReason instead.
        EXPECT_TRUE(rebuildSettingsFile(settings, dir.Path(), kTitle)) << c.what;
        EXPECT_EQ(settings.writable, c.read) << c.what;
        const SettingsValues values = settingsValues(settings.lines);
        EXPECT_EQ(values.laneCount, c.read ? 9 : 4) << c.what;
        EXPECT_EQ(values.baseInterval, c.read ? 30 : 200) << c.what;
        if (!c.read) {
            EXPECT_EQ(settings.unreadReason.error(), FileError::TooLarge) << c.what;
            EXPECT_FALSE(storeSettings(settings, 5, 50)) << c.what;
            const QByteArray after = TempDir::ReadBytes(dir.File(kName));
            EXPECT_EQ(after.size(), c.bytes.size()) << c.what;
            EXPECT_EQ(after, c.bytes) << c.what;
        }
    }
}

TEST(StoreSettings, WritesBothValues)
{
    TempDir dir;
    SettingsFile settings;
    rebuildSettingsFile(settings, dir.Path(), kTitle);
    EXPECT_TRUE(storeSettings(settings, 12, 0));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kName)), settingsFileBytes(12, 0));
    EXPECT_TRUE(storeSettings(settings, 3, 500));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kName)), settingsFileBytes(3, 500));
    const SettingsValues values = settingsValues(settings.lines);
    EXPECT_EQ(values.laneCount, 3);
    EXPECT_EQ(values.baseInterval, 500);
}

TEST(StoreSettings, FolderGoneReportsFalse)
{
    // Outlives the inner scope, at whose end the temporary folder goes, so the store below has a
    // path into a folder that no longer exists.
    SettingsFile settings;
    {
        TempDir dir;
        rebuildSettingsFile(settings, dir.Path(), kTitle);
    }
    // No folder, so no lock to wait for.
    EXPECT_LE(workOf([&] { EXPECT_FALSE(storeSettings(settings, 5, 50)); }).lockTries, 1);
    // The new count stays in memory although the write failed.
    EXPECT_EQ(readKey(settings.lines, "count=", ""), "5");
}

// The count must be 1 to 256 and the interval not negative; other numbers give the defaults 4 and
// 200. This is wider than the dialog's limits: a count of 1 is taken as it stands, where the
// dialog would make it 3.
TEST(ReadSettings, ValuesTheGameCanRunWith)
{
    struct Case
    {
        QString text;
        qint32 laneCount;     // when the text follows "count="
        qint32 baseInterval;  // when it follows "interval="
    };
    // Numbers are cut to their low 32 bits before the range check. 4294967299 is 2^32 + 3 and
    // gives 3; 4294967296 gives 0, which is a valid interval but not a valid count. 2147483648
    // turns negative and falls back to the defaults.
    const Case cases[] = {
        {"4", 4, 4},
        {"1", 1, 1},
        {"256", 256, 256},
        {"0", 4, 0},
        {"-3", 4, 200},
        {"-1", 4, 200},
        {"257", 4, 257},
        {"5", 5, 5},
        {"4294967299", 3, 3},
        {"4294967296", 4, 0},
        {"2147483647", 4, 2147483647},
        {"2147483648", 4, 200},
        {"999999999999", 4, 200},  // low 32 bits are negative
        {"99999999999999999999", 4, 200},
        {"", 4, 0},
        {"abc", 4, 0},
        {QStringLiteral(" 7 мс"), 7, 7},
    };
    for (const Case &c : cases) {
        // One key is given at a time, so the other value also shows that a missing line yields its
        // default.
        const SettingsValues count = settingsValues(Lines({"count=" + c.text}));
        EXPECT_EQ(count.laneCount, c.laneCount) << "count=" << c.text.toStdString();
        EXPECT_EQ(count.baseInterval, 200) << "count=" << c.text.toStdString();
        const SettingsValues interval = settingsValues(Lines({"interval=" + c.text}));
        EXPECT_EQ(interval.baseInterval, c.baseInterval) << "interval=" << c.text.toStdString();
        EXPECT_EQ(interval.laneCount, 4) << "interval=" << c.text.toStdString();
    }
}
