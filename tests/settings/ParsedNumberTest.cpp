// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/ParsedNumber.h"

#include <gtest/gtest.h>

#include <limits>

// Free text becomes a 64-bit number by dropping what is not part of one, so stray characters are
// no error; only a number too large for 64 bits is. The tables check value and error together, and
// the last two tests take the neighbouring steps alone: cutting a value to 32 bits, and filtering
// text by a set of allowed characters.
TEST(ParseNumber, CleansFreeText)
{
    struct Case
    {
        QString text;
        qint64 value;
    };
    // A minus counts only before the first digit, and only once: "--5" and "-a5" give -5, but
    // "5-3" gives 53 and "7-" gives 7. Text without digits gives 0, still without an error.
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
    // negating afterwards would overflow here.
    EXPECT_EQ(parseNumber("-9223372036854775808").value(), std::numeric_limits<qint64>::min());
    // Leading zeros make the text longer but not the number larger, so a limit on length would
    // wrongly refuse these.
    EXPECT_EQ(parseNumber("0009223372036854775807").value(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(parseNumber("-0009223372036854775808").value(), std::numeric_limits<qint64>::min());
}

TEST(ParseNumber, DigitsBeyondSixtyFourBitsFailWithTheConversionError)
{
    struct Case
    {
        QString text;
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
        // A failed parse gives 0, not the nearest limit.
        EXPECT_EQ(parsed.value(), 0);
        // The message quotes the cleaned digits, not the text as typed.
        EXPECT_EQ(parsed.errorString(), QStringLiteral("'%1' is not a valid integer value").arg(c.cleaned));
    }
}

TEST(ParseNumber, LowBitsAsTheSettingsKeepThem)
{
    // 4294967299 is 2^32 + 3, so 3 is left; 2^31 sets just the sign bit and turns into the lowest
    // int.
    EXPECT_EQ(lowBits32(parseNumber("4294967299").value()), 3);
    EXPECT_EQ(lowBits32(parseNumber("2147483648").value()), std::numeric_limits<qint32>::min());
    EXPECT_EQ(lowBits32(parseNumber("-1").value()), -1);
}

TEST(KeepChars, CommaRules)
{
    const QString digitsComma = QStringLiteral("0123456789,");
    const QString digitsCommaMinus = QStringLiteral("0123456789,-");
    // Only the first comma stays, and only between digits: one with no digit before it, or none
    // after it, is dropped. When no digit is left the answer is "0", not empty text.
    EXPECT_EQ(keepChars("1,2,3", digitsComma), "1,23");
    EXPECT_EQ(keepChars(",5", digitsComma), "5");
    EXPECT_EQ(keepChars(",", digitsComma), "0");
    EXPECT_EQ(keepChars("5,", digitsComma), "5");
    EXPECT_EQ(keepChars("-,5", digitsCommaMinus), "-5");
    EXPECT_EQ(keepChars("a-b", QStringLiteral("0123456789-")), "0");
}
