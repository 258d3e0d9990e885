// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/LineList.h"

#include <gtest/gtest.h>

// Checks both directions of LineList: setText() cuts a text into lines and text() joins them
// again. A line end closes a line and does not separate two, which is why a trailing one adds no
// empty line.
TEST(LineList, CuttingText)
{
    struct Case
    {
        const char *what;
        QString text;
        QStringList lines;
    };
    // "a\n\rb" gives a, an empty line and b, since only CR followed by LF counts as one end. The
    // NUL is added as a QChar because a plain literal would stop there.
    const Case cases[] = {
        {"empty", "", {}},
        {"LF, no end", "a\nb", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"trailing CR LF adds no line", "a\r\n", {"a"}},
        {"CR LF twice", "a\r\n\r\n", {"a", ""}},
        {"only a line end", "\r\n", {""}},
        {"CR CR", "a\r\rb", {"a", "", "b"}},
        {"NUL ends the text", QString("a\nb") + QChar(0) + "c\nd", {"a", "b"}},
        {"NUL first", QString(QChar(0)) + "abc", {}},
        {"blanks kept", "  x  \n", {"  x  "}},
    };
    for (const Case &c : cases) {
        LineList list;
        // The earlier line must be gone afterwards: setText() replaces and does not append.
        list.append("old");
        list.setText(c.text);
        EXPECT_EQ(list.lines(), c.lines) << c.what;
    }
}

TEST(LineList, TextEndsEveryLineWithCrLf)
{
    LineList list;
    EXPECT_EQ(list.text(), "");
    list.append("a");
    list.append("");
    list.append(QStringLiteral("Я"));
    EXPECT_EQ(list.text(), QStringLiteral("a\r\n\r\nЯ\r\n"));
    list.replace(1, "b");
    EXPECT_EQ(list.text(), QStringLiteral("a\r\nb\r\nЯ\r\n"));

    LineList copy;
    // Cutting the joined text must give back an equal list.
    copy.setText(list.text());
    EXPECT_EQ(copy, list);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}
