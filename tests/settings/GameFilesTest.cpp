// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's two files as the program starts and writes them: the history
// log's lines, the log made at start-up and only ever appended to, and what
// the player is told when a write fails.

#include "settings/GameFiles.h"

#include "files/TextHelpers.h"
#include "platform/TextCodec.h"

#include "StartedFiles.h"
#include "TempDir.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Two kinds of check share this group. The line builders and the failure texts are compared as
// plain strings, with no file involved. The log tests start the files in a temporary folder, hand
// lines to logLine, call Flush, and only then read the bytes back from disk, so that they see what
// was really written.
TEST(HistoryLines, Formats)
{
    // The name with %1 in it must come out as typed: filling the name in first and the time in a
    // second pass would put the time inside the name. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int.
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

TEST(GameFiles, FreshFolderGetsAnEmptyLogThenTheLines)
{
    TempDir dir;
    StartedFiles started(dir.Path());
    EXPECT_EQ(started.files.logPath(), dir.File(QStringLiteral("История.txt")));
    ASSERT_TRUE(QFileInfo::exists(started.files.logPath()));
    // Start-up alone makes the log, before any line is given to it.
    EXPECT_EQ(TempDir::ReadBytes(started.files.logPath()), "");

    started.files.logLine(playerLine(QStringLiteral("Вася"), nowText()));
    started.files.logLine(settingsLine(7, 0));
    started.files.logLine(victoryLine());
    started.files.logLine(defeatLine(3));
    started.Flush();

    const QString text = decodeCp1251(TempDir::ReadBytes(started.files.logPath()));
    // The time comes from the clock, so only its shape is matched; the four lines must stand in
    // the order they were logged, each ended by CR LF.
    const QRegularExpression form(QStringLiteral("^Вася :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n"
                                                 "   Параметры: count = 7; interval = 0\r\n"
                                                 "   Победа!\r\n"
                                                 "   Поражение! 3 полоса сверху\\.\r\n$"));
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

TEST(GameFiles, ExistingLogIsKept)
{
    TempDir dir;
    // Spelled in other case, no final line end.
    const QString existing = dir.File(QStringLiteral("история.TXT"));
    TempDir::WriteBytes(existing, "old line");
    StartedFiles started(dir.Path());
    EXPECT_EQ(TempDir::ReadBytes(existing), "old line");
    started.files.logLine(victoryLine());
    started.Flush();
    // The old text had no line end, so one is put in before the first new line; otherwise the two
    // would run together. The new line is in code page 1251, one byte a letter.
    EXPECT_EQ(TempDir::ReadBytes(existing), "old line\r\n   \xCF\xEE\xE1\xE5\xE4\xE0!\r\n");
    // The log was found in spite of its case: no second one stands beside it.
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("Программа.ini"), QStringLiteral("история.TXT")}));
}

TEST(GameFiles, SymlinkUnderTheNameIsLeftAlone)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("elsewhere.txt"), "secret\r\n");
    // The link's target is relative, so it leads to the file beside it.
    ASSERT_EQ(::symlink("elsewhere.txt", QFile::encodeName(dir.File(QStringLiteral("История.txt"))).constData()), 0);
    StartedFiles started(dir.Path());
    started.files.logLine(defeatLine(1));
    started.Flush();
    EXPECT_EQ(TempDir::ReadBytes(dir.File("elsewhere.txt")), "secret\r\n");
    // Still a link: the log line neither went through it nor put a plain file in its place.
    EXPECT_TRUE(QFileInfo(dir.File(QStringLiteral("История.txt"))).isSymLink());
}

TEST(GameFiles, FailureTextNamesTheFileTheReasonAndTheCount)
{
    // The failure carries the folder's path, yet the text must name the file passed beside it.
    const FileResult busy = FileResult::failure(FileError::LockBusy, QStringLiteral("/data"));
    EXPECT_EQ(writeFailureText(QStringLiteral("/data/История.txt"), busy),
              QStringLiteral("Не удалось записать файл \"/data/История.txt\": файл занят другой копией программы."));
    EXPECT_TRUE(
        writeFailureText(QStringLiteral("/data/История.txt"), busy, 3).endsWith(QStringLiteral("Не записано: 3.")));
    const QString both = writeFailureText(busy, {{"/data/Программа.ini", 1}, {"/data/История.txt", 2}});
    // With several files the text names the settings file too, and counts of 1 and 2 end in 2, not
    // in their sum.
    EXPECT_TRUE(both.contains(QStringLiteral("\"/data/Программа.ini\"")));
    EXPECT_TRUE(both.endsWith(QStringLiteral("Не записано: 2.")));
}

}  // namespace
