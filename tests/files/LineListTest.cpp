#include "files/LineList.h"

#include <gtest/gtest.h>

TEST(LineList, CuttingText)
{
    struct Case
    {
        const char *what;
        QString text;
        QStringList lines;
    };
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
        list.Add("old");
        list.SetText(c.text);
        EXPECT_EQ(list.Lines(), c.lines) << c.what;
    }
}

TEST(LineList, TextEndsEveryLineWithCrLf)
{
    LineList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("a");
    list.Add("");
    list.Add(QStringLiteral("Я"));
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\n\r\nЯ\r\n"));
    list.SetStrings(1, "b");
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\nЯ\r\n"));

    LineList copy;
    copy.SetText(list.Text());
    EXPECT_EQ(copy, list);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
