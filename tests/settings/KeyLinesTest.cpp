// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/KeyLines.h"

#include "StoreTestHelpers.h"

#include <gtest/gtest.h>

// Checks the line functions that settings are read and written with, on lists held in memory:
// access by index, search for the last line containing a key, the text after that key or a
// default, and writing. The table runs every case through the finding and both reading functions,
// while the writing test changes one list step by step.
TEST(KeyLines, GetLineOutsideTheListIsEmpty)
{
    const LineList list = Lines({"a", "b"});
    EXPECT_EQ(lineAt(list, 0), "a");
    EXPECT_EQ(lineAt(list, 1), "b");
    EXPECT_EQ(lineAt(list, 2), "");
    EXPECT_EQ(lineAt(list, -1), "");
    EXPECT_EQ(lineAt(LineList(), 0), "");
}

TEST(KeyLines, FindAndRead)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        QString key;
        // The last line containing the key anywhere, or -1: discount=9 at index 1 beats count=3 at
        // index 0.
        int index;
        QString value;  // with the default "dflt"
    };
    const Case cases[] = {
        {"no lines", {}, "count=", -1, "dflt"},
        {"last line wins", {"count=5", "x", "count=7"}, "count=", 2, "7"},
        {"key inside a longer word", {"count=3", "discount=9"}, "count=", 1, "9"},
        {"case counts", {"count=3", "Count=9"}, "count=", 0, "3"},
        {"empty value", {"interval="}, "interval=", 0, ""},
        {"value taken after the first occurrence", {"count=count=5"}, "count=", 0, "count=5"},
        {"spaces and letters kept", {"  count= 7 мс "}, "count=", 0, " 7 мс "},
        {"empty key is in no line", {"a", ""}, "", -1, "dflt"},
        {"key not there", {"interval=1"}, "count=", -1, "dflt"},
    };
    for (const Case &c : cases) {
        const LineList list = Lines(c.lines);
        EXPECT_EQ(findKeyLine(list, c.key), c.index) << c.what;
        EXPECT_EQ(readKey(list, c.key, "dflt"), c.value) << c.what;
        // Text before the key is dropped here: "  count= 7 мс " comes back without its two leading
        // spaces.
        EXPECT_EQ(readKeyLine(list, c.key, "dflt"), c.key + c.value) << c.what;
    }
}

TEST(KeyLines, WriteKeyReplacesTheLastLineOrAddsOne)
{
    LineList list = Lines({"count=5", "other", "xcount=6"});
    // xcount=6 contains the key, so the whole line becomes count=9 and loses its x; the earlier
    // count=5 stays.
    writeKey(list, "count=", "9");
    EXPECT_EQ(list.lines(), QStringList({"count=5", "other", "count=9"}));

    writeKey(list, "interval=", "0");
    EXPECT_EQ(list.lines(), QStringList({"count=5", "other", "count=9", "interval=0"}));

    writeKey(list, "interval=", "");
    EXPECT_EQ(list.lines(), QStringList({"count=5", "other", "count=9", "interval="}));
}
