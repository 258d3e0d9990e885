#include "game/Game.h"

#include "GameFakes.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    int index;
    TLane expected;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << "lane " << c.index;
}

class LaneLayoutOn600 : public ::testing::TestWithParam<LayoutCase>
{ };

TEST_P(LaneLayoutOn600, CentredColumnNarrowingBy16)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(LaneLayout(c.index, 600, clWhite), c.expected) << "lane " << c.index;
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, LaneLayoutOn600,
    ::testing::Values(LayoutCase {0, {5, 10, 590, 24, clWhite}}, LayoutCase {1, {13, 46, 574, 24, clWhite}},
                      LayoutCase {2, {21, 82, 558, 24, clWhite}}, LayoutCase {3, {29, 118, 542, 24, clWhite}},
                      LayoutCase {11, {93, 406, 414, 24, clWhite}},
                      // the last lane above the 48-pixel floor
                      LayoutCase {33, {269, 1198, 62, 24, clWhite}}, LayoutCase {34, {276, 1234, 48, 24, clWhite}},
                      LayoutCase {255, {276, 9190, 48, 24, clWhite}}));

TEST(LaneLayout, TakesTheFieldColourAndOddWidthsDropTheHalfPixel)
{
    const TLane lane = LaneLayout(0, 601, clLime);
    EXPECT_EQ(lane.Width, 591);
    EXPECT_EQ(lane.Left, 5);
    EXPECT_EQ(lane.Color, clLime);
}

TEST(LaneLayout, TheGameLaysOutEveryLaneOfA256LaneColumn)
{
    RecordingPorts ports;
    ScriptedRandom random;
    Game game(ports, random);
    game.LaneCount = 256;
    game.N2Click();
    ASSERT_EQ(game.Lanes.size(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(game.Lanes[i], LaneLayout(i, 600, clWhite)) << "lane " << i;
    EXPECT_EQ(game.CurrentLane, 255);
}

}  // namespace
