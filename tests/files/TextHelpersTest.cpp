// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextHelpers.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

// Checks the text helpers against tables of inputs and expected results: numbers read from free
// text, characters filtered by an allowed set, paths taken apart, case folded, blanks trimmed and
// the current time printed. Most tests walk a table and print the row's input when it fails, so a
// new rule is usually one more row. They share no state and can run in any order. The time test
// alone depends on something besides its input, the clock, and so takes a reading on either side
// of the call.
TEST(ParseNumber, CleansFreeText)
{
    struct Case
    {
        QString text;
        qint64 value;
    };
    // Everything but digits is dropped, and a minus counts only if it stands before the first
    // digit: "-a5" is -5 and "5-3" is 53. Text with no digits is 0 and no error.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {" 42 ", 42},
        {"+7", 7},
        {"--5", -5},
        {"5-3", 53},
        {"12,5", 125},
        {"1e3", 13},
        {QStringLiteral("12 мс"), 12},
        {"-12-", -12},
        {"7-", 7},
        {"--", 0},
        {"-a5", -5},
        {"007", 7},
        {"-0", 0},
        {"4294967299", 4294967299LL},
    };
    for (const Case &c : cases) {
        const ParsedNumber parsed = parseNumber(c.text);
        EXPECT_TRUE(parsed.isOk()) << c.text.toStdString();
        EXPECT_EQ(parsed.value(), c.value) << c.text.toStdString();
        EXPECT_EQ(parsed.errorString(), QString()) << c.text.toStdString();
    }
}

TEST(ParseNumber, SixtyFourBitEdges)
{
    EXPECT_EQ(parseNumber("9223372036854775807").value(), std::numeric_limits<qint64>::max());
    // The lowest value has no positive counterpart in 64 bits, so reading the digits first and
    // negating them afterwards would overflow.
    EXPECT_EQ(parseNumber("-9223372036854775808").value(), std::numeric_limits<qint64>::min());
    // Leading zeros make this 22 digits long although the value fits, so the length alone cannot
    // decide what is too large.
    EXPECT_EQ(parseNumber("0009223372036854775807").value(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(parseNumber("-0009223372036854775808").value(), std::numeric_limits<qint64>::min());
}

TEST(ParseNumber, DigitsBeyondSixtyFourBitsFailWithTheConversionError)
{
    struct Case
    {
        QString text;
        // The number as the error message quotes it, after cleaning: the five groups of nines in
        // the last row become one run of twenty.
        QString cleaned;
    };
    const Case cases[] = {
        {"9223372036854775808", "9223372036854775808"},           {"-9223372036854775809", "-9223372036854775809"},
        {"99999999999999999999", "99999999999999999999"},         {"-99999999999999999999", "-99999999999999999999"},
        {"x 9999 9999 9999 9999 9999 y", "99999999999999999999"},
    };
    for (const Case &c : cases) {
        const ParsedNumber parsed = parseNumber(c.text);
        EXPECT_FALSE(parsed.isOk()) << "no error for " << c.text.toStdString();
        // A number out of range gives 0, not the nearest limit, so the error is what tells it from
        // a real zero.
        EXPECT_EQ(parsed.value(), 0);
        EXPECT_EQ(parsed.errorString(), QStringLiteral("'%1' is not a valid integer value").arg(c.cleaned));
    }
}

TEST(ParseNumber, LowBitsAsTheSettingsKeepThem)
{
    // 4294967299 is 2^32 + 3, so the low 32 bits hold 3. In the next row 2^31 sets just the sign
    // bit, which reads as the lowest 32-bit value.
    EXPECT_EQ(lowBits32(parseNumber("4294967299").value()), 3);
    EXPECT_EQ(lowBits32(parseNumber("2147483648").value()), std::numeric_limits<qint32>::min());
    EXPECT_EQ(lowBits32(parseNumber("-1").value()), -1);
}

TEST(KeepChars, CommaRules)
{
    const QString digitsComma = QStringLiteral("0123456789,");
    const QString digitsCommaMinus = QStringLiteral("0123456789,-");
    // The first comma after a digit stays and later ones go. A comma with no digit before it, or
    // none after it, is dropped as well.
    EXPECT_EQ(keepChars("1,2,3", digitsComma), "1,23");
    EXPECT_EQ(keepChars(",5", digitsComma), "5");
    EXPECT_EQ(keepChars(",", digitsComma), "0");
    EXPECT_EQ(keepChars("5,", digitsComma), "5");
    EXPECT_EQ(keepChars("-,5", digitsCommaMinus), "-5");
    // Just the minus passes the filter, and a result without digits becomes "0".
    EXPECT_EQ(keepChars("a-b", QStringLiteral("0123456789-")), "0");
}

TEST(SplitPath, Table)
{
    struct Case
    {
        QString path, directory, name, extension;
    };
    // The last slash of either kind divides the path and belongs to neither part, so "\game.exe"
    // has an empty directory just like "game.exe". A colon does not divide. The extension follows
    // the last dot of the name, so the dot in "a.b" is ignored.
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
        EXPECT_EQ(dirOf(c.path), c.directory) << c.path.toStdString();
    }
}

TEST(FileNameOf, Table)
{
    // Dots at the end are removed, however many, but a leading one stays: ".cfg" is the whole name
    // here, while splitPath gives an empty name and the extension "cfg".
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
    // Ё keeps its case because its code lies outside the unbroken run from А to Я. The signs @ [ `
    // { are the direct neighbours of A-Z and a-z, so a range one step too wide would change them.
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

TEST(TrimSpaces, BlanksOnly)
{
    // Just the plain space is trimmed. A tab, a line feed or a no-break space stays and also
    // shields the spaces behind it, as in "\t a ".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  Новый игрок  "), QStringLiteral("Новый игрок")},
        {"\t a ", "\t a"},
        {"    ", ""},
        {"", ""},
        {"a  b", "a  b"},
        {QString(QChar(0xA0)) + u'x' + u'\n', QString(QChar(0xA0)) + u'x' + u'\n'},
    };
    for (const auto &[text, trimmed] : cases)
        EXPECT_EQ(trimSpaces(text), trimmed) << text.toStdString();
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
    // The text has whole seconds, so it can lie up to 999 ms before the first reading. With that
    // reading at 05.700 the text says 05, and the bound is therefore cut to 05.000.
    EXPECT_GE(parsed, before.addMSecs(-before.time().msec()));
    EXPECT_LE(parsed, after);
}
