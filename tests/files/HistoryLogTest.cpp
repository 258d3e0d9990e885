// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/HistoryLog.h"

#include "platform/TextCodec.h"

#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

// Checks the wording of the log lines, then a HistoryLog working directly on a temporary folder.
// ensureHistoryLog() has to come first, since it is given the folder and the later log calls take
// no path. The file is read right after those calls with no flush between, so a line must be on
// disk when its call returns.
TEST(HistoryLines, Formats)
{
    // Odd input is the point here: placeholders inside a name stay as typed, and negative numbers
    // down to the lowest int are printed in full.
    const std::pair<QString, QString> cases[] = {
        {playerLine(QStringLiteral("Игрок"), "05.03.2012 09:07:03"), QStringLiteral("Игрок :> 05.03.2012 09:07:03")},
        {playerLine(QStringLiteral("100% %1 %s"), "t"), QStringLiteral("100% %1 %s :> t")},
        {settingsLine(4, 200), QStringLiteral("   Параметры: count = 4; interval = 200")},
        {settingsLine(12, 0), QStringLiteral("   Параметры: count = 12; interval = 0")},
        {settingsLine(-3, -2147483647 - 1), QStringLiteral("   Параметры: count = -3; interval = -2147483648")},
        {victoryLine(), QStringLiteral("   Победа!")},
        {defeatLine(4), QStringLiteral("   Поражение! 4 полоса сверху.")},
        {defeatLine(1), QStringLiteral("   Поражение! 1 полоса сверху.")},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(line, expected);
}

TEST(HistoryLog, FreshFolderGetsAnEmptyLogThenTheLines)
{
    TempDir dir;
    HistoryLog log;
    log.ensureHistoryLog(dir.Path());
    EXPECT_EQ(log.place().path(), dir.File(QStringLiteral("История.txt")));
    ASSERT_TRUE(QFileInfo::exists(log.place().path()));
    EXPECT_EQ(TempDir::ReadBytes(log.place().path()), "");

    // Only the name is passed; the date and time are added by the call, which is why the pattern
    // below checks digits and not a fixed time.
    log.logPlayer(QStringLiteral("Вася"));
    log.logSettings(7, 0);
    log.logVictory();
    log.logDefeat(3);

    const QString text = decodeCp1251(TempDir::ReadBytes(log.place().path()));
    const QRegularExpression form(QStringLiteral("^Вася :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n"
                                                 "   Параметры: count = 7; interval = 0\r\n"
                                                 "   Победа!\r\n"
                                                 "   Поражение! 3 полоса сверху\\.\r\n$"));
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

TEST(HistoryLog, ExistingLogIsKept)
{
    TempDir dir;
    // Spelled in other case, no final line end.
    const QString existing = dir.File(QStringLiteral("история.TXT"));
    TempDir::WriteBytes(existing, "old line");
    HistoryLog log;
    log.ensureHistoryLog(dir.Path());
    // An existing log is left byte for byte as it was, even without a final line end.
    EXPECT_EQ(TempDir::ReadBytes(existing), "old line");
    log.logVictory();
    // The line end is supplied before the new line, so the old text and the new never share a
    // line.
    EXPECT_EQ(TempDir::ReadBytes(existing), "old line\r\n   \xCF\xEE\xE1\xE5\xE4\xE0!\r\n");
    // The differently spelled file was taken as the log: no История.txt was made next to it.
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("история.TXT")}));
}

TEST(HistoryLog, SymlinkUnderTheNameIsLeftAlone)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("elsewhere.txt"), "secret\r\n");
    // The link leads to a real file, so an append that followed it would show in the bytes
    // compared below.
    ASSERT_EQ(::symlink("elsewhere.txt", QFile::encodeName(dir.File(QStringLiteral("История.txt"))).constData()), 0);
    HistoryLog log;
    log.ensureHistoryLog(dir.Path());
    log.logDefeat(1);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("elsewhere.txt")), "secret\r\n");
    // isSymLink() looks at the entry itself, so this fails if the link was swapped for a regular
    // file.
    EXPECT_TRUE(QFileInfo(log.place().path()).isSymLink());
}
