// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/RandomSource.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(RandomSource, StaysWithinRangeAndReachesEveryValue)
{
    // The fixed seed makes the outcome repeatable. With 2000 draws over ten values, a value that
    // never appears points to a range error and not to bad luck.
    RandomSource source(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = source.bounded(10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(RandomSource, NoRangeGivesZero)
{
    RandomSource source(3);
    // An empty or negative range has no value to draw, and the answer is 0 instead of an error.
    for (int n : {0, -1, -100})
        EXPECT_EQ(source.bounded(n), 0) << n;
    EXPECT_EQ(source.bounded(1), 0);
}

TEST(RandomSource, SameSeedGivesSameDraws)
{
    // The source is taken by reference so that the draws move it on.
    auto draws = [](RandomSource &source) {
        std::vector<int> values;
        for (int i = 0; i < 50; ++i)
            values.push_back(source.bounded(1000));
        return values;
    };
    RandomSource a(42);
    RandomSource b(42);
    RandomSource c(43);
    const auto first = draws(a);
    EXPECT_EQ(first, draws(b));
    EXPECT_NE(first, draws(c));

    // By now this source is 50 draws on, so equal draws show that seeding puts it back to the
    // start.
    a.seed(42);
    EXPECT_EQ(draws(a), first);
}
