// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, ConverterIsThere)
{
    ASSERT_TRUE(cp1251Available()) << "this Qt has no windows-1251 converter";
}

TEST(TextCodec, EveryNonNulByteRoundTrips)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = decodeCp1251(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(encodeCp1251(text), all);
    // The unassigned 0x98 must survive too, or a file holding it would change
    // on every rewrite.
    EXPECT_EQ(decodeCp1251(QByteArray("\x98")), QString(QChar(0x98)));
}

TEST(TextCodec, CyrillicMapsToItsCodePage)
{
    EXPECT_EQ(encodeCp1251(u"Мигунок Ёё"), QByteArray("\xCC\xE8\xE3\xF3\xED\xEE\xEA \xA8\xB8"));
    EXPECT_EQ(decodeCp1251(QByteArray("\xCF\xEE\xE1\xE5\xE4\xE0!")), QStringLiteral("Победа!"));
}

TEST(TextCodec, UnmappableCharactersBecomeQuestionMarks)
{
    struct Case
    {
        const char *what;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Greek", QStringLiteral("aΩb"), "a?b"},
        {"CJK", QStringLiteral("中文x"), "??x"},
        {"emoji (one surrogate pair, one ?)", QStringLiteral("я😀я"), "\xFF?\xFF"},
        {"a lone surrogate", QString(QChar(0xD800)) + u'z', "?z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeCp1251(c.text), c.bytes) << c.what;
}

TEST(TextCodec, RealSubstituteCharacterIsKept)
{
    // U+001A is the converter's own substitute; a real one must not turn into
    // "?" just because some other character in the text is unmappable.
    EXPECT_EQ(encodeCp1251(QString(QChar(0x1A))), QByteArray("\x1A"));
    EXPECT_EQ(encodeCp1251(QString(QChar(0x1A)) + QStringLiteral("Ω")), QByteArray("\x1A?"));
}
