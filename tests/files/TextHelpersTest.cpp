// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextHelpers.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(SplitPath, Table)
{
    struct Case
    {
        QString path, directory, name, extension;
    };
    // The cut is at the last separator of either kind, which is itself dropped: C:\game.exe gives
    // the directory C: and \game.exe an empty one. The extension follows the last dot of the file
    // name alone, so the dot in C:\a.b\readme belongs to the folder. A colon separates nothing, so
    // C:game.exe has no directory.
    const Case cases[] = {
        {R"(C:\Games\game.exe)", R"(C:\Games)", "game", "exe"},
        {"game.exe", "", "game", "exe"},
        {R"(\game.exe)", "", "game", "exe"},
        {R"(C:\game.exe)", "C:", "game", "exe"},
        {R"(C:\Games\)", R"(C:\Games)", "", ""},
        {R"(C:\a.b\readme)", R"(C:\a.b)", "readme", ""},
        {"d/e/pack.tar.gz", "d/e", "pack.tar", "gz"},
        {R"(C:\Games\.cfg)", R"(C:\Games)", "", "cfg"},
        {"C:game.exe", "", "C:game", "exe"},
        {"", "", "", ""},
        {R"(C:\a/b\c.txt)", R"(C:\a/b)", "c", "txt"},
        {QStringLiteral("/opt/Мигунок/Программа.ini"), QStringLiteral("/opt/Мигунок"), QStringLiteral("Программа"),
         "ini"},
    };
    for (const Case &c : cases) {
        const PathParts parts = splitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path.toStdString();
        EXPECT_EQ(parts.name, c.name) << c.path.toStdString();
        EXPECT_EQ(parts.extension, c.extension) << c.path.toStdString();
        // dirOf has to give the same directory as splitPath, so both are held to one table.
        EXPECT_EQ(dirOf(c.path), c.directory) << c.path.toStdString();
    }
}

TEST(FileNameOf, Table)
{
    // One or two dots at the end are dropped, while a leading dot stays, as in .cfg. After a final
    // separator the name is empty.
    const std::pair<QString, QString> cases[] = {
        {R"(C:\Games\game.exe)", "game.exe"},
        {R"(C:\Games\readme)", "readme"},
        {R"(C:\Games\readme.)", "readme"},
        {R"(C:\Games\readme..)", "readme"},
        {R"(C:\Games\.cfg)", ".cfg"},
        {R"(C:\Games\)", ""},
        {"/tmp/x/", ""},
        {"plain", "plain"},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(fileNameOf(path), name) << path.toStdString();
}

TEST(FoldCase, OnlyLatinAndMainCyrillicCapitals)
{
    // Ё lies outside the range А to Я and stays as it is, so "ЁЛКА" becomes "Ёлка", unlike with
    // QString::toLower. The signs @ [ ` { are the direct neighbours of the Latin letter ranges and
    // catch a bound that is off by one.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ПРОГРАММА.INI"), QStringLiteral("программа.ini")},
        {QStringLiteral("ЁЛКА"), QStringLiteral("Ёлка")},
        {QStringLiteral("Ёё"), QStringLiteral("Ёё")},
        {QStringLiteral("ЯZя"), QStringLiteral("яzя")},
        {QStringLiteral("ЂЃЄЅІЇЈЉЊЋЌЎЏҐ"), QStringLiteral("ЂЃЄЅІЇЈЉЊЋЌЎЏҐ")},
        {QStringLiteral("@[`{09"), QStringLiteral("@[`{09")},
        {QStringLiteral("ÀÉ"), QStringLiteral("ÀÉ")},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(foldCase(text), folded) << text.toStdString();
}

TEST(NowText, DayMonthYearAndTime)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString text = nowText();
    const QDateTime after = QDateTime::currentDateTime();

    const QRegularExpression form(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$)"));
    ASSERT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    // Read back with the day first and the month second: a swapped minute
    // and month would land far from now.
    const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    ASSERT_TRUE(parsed.isValid()) << text.toStdString();
    // The text holds whole seconds, so the parsed time can lie up to 999 ms before the first
    // reading. Cutting that reading's milliseconds, 12:00:05.700 to 12:00:05.000, makes the two
    // comparable.
    EXPECT_GE(parsed, before.addMSecs(-before.time().msec()));
    EXPECT_LE(parsed, after);
}
