// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/Game.h"

#include "GameFakes.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    int index;
    // The numbers in the rows are left, top, width and height in pixels, followed by the state.
    Lane expected;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << "lane " << c.index;
}

class LaneLayoutOn600 : public ::testing::TestWithParam<LayoutCase>
{ };

// On a 600-pixel field lane i has width 590 - 16 * i, top 10 + 36 * i and left (600 - width) / 2.
// Lane 11 gives 414, 406 and 93. For lane 34 the width would be 46, so the floor of 48 takes over,
// and from there on just the top changes.
TEST_P(LaneLayoutOn600, CentredColumnNarrowingBy16)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(laneLayout(c.index, 600), c.expected) << "lane " << c.index;
}

INSTANTIATE_TEST_SUITE_P(Lanes, LaneLayoutOn600,
                         ::testing::Values(LayoutCase {0, {5, 10, 590, 24, LaneState::Dark}},
                                           LayoutCase {1, {13, 46, 574, 24, LaneState::Dark}},
                                           LayoutCase {2, {21, 82, 558, 24, LaneState::Dark}},
                                           LayoutCase {3, {29, 118, 542, 24, LaneState::Dark}},
                                           LayoutCase {11, {93, 406, 414, 24, LaneState::Dark}},
                                           // the last lane above the 48-pixel floor
                                           LayoutCase {33, {269, 1198, 62, 24, LaneState::Dark}},
                                           LayoutCase {34, {276, 1234, 48, 24, LaneState::Dark}},
                                           LayoutCase {255, {276, 9190, 48, 24, LaneState::Dark}}));

TEST(LaneLayout, StartsDarkAndOddWidthsDropTheHalfPixel)
{
    // The width is 601 - 10 = 591, and a left edge of 5 leaves 5 pixels on the right as well.
    const Lane lane = laneLayout(0, 601);
    EXPECT_EQ(lane.width, 591);
    EXPECT_EQ(lane.left, 5);
    EXPECT_EQ(lane.state, LaneState::Dark);
}

TEST(LaneLayout, TheGameLaysOutEveryLaneOfA256LaneColumn)
{
    RecordingPorts ports;
    ScriptedRandom random;
    // One fake stands in for two of the game's ports, so it is passed twice.
    Game game(ports, ports, random);
    // 256 is the largest count the game lays out without clamping.
    game.applySettings(256, game.baseInterval());
    game.startNewGame();
    ASSERT_EQ(game.lanes().size(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(game.lanes()[i], laneLayout(i, 600)) << "lane " << i;
    EXPECT_EQ(game.currentLane(), 255);
}

}  // namespace
