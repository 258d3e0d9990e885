// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/Game.h"

#include "GameFakes.h"
#include "GameStates.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace game_setups;

class PressTest : public GameRulesTest
{
protected:
    // Clears the log so that expectations cover only what follows the start. With a base interval
    // of 0 the new game itself draws a delay, so the script must be filled before this call.
    void Start(int lanes, int baseInterval = 200)
    {
        game.applySettings(lanes, baseInterval);
        game.startNewGame();
        ports.log.clear();
    }
};

TEST_F(PressTest, PressBeforeTheFirstTickIsAHitOnTheBottomLane)
{
    Start(4);
    // A hit takes 10 plus the draw off the delay: 200 - (10 + 3) = 187.
    random.script = {3};
    game.press();

    EXPECT_EQ(game.state(), GameState::Playing);
    EXPECT_EQ(game.lanes()[3].state, LaneState::Hit);
    EXPECT_EQ(game.currentLane(), 2);
    EXPECT_TRUE(game.isLaneLit()) << "a hit leaves the blink phase alone";
    // Nothing is drawn: the hit lane turns green on screen at the next tick.
    EXPECT_EQ(ports.log, QStringList({"interval 187"}));
}

TEST_F(PressTest, TwoQuickPressesAreTwoHitsOnSuccessiveLanes)
{
    Start(4);
    game.tick();
    game.tick();  // bottom lane lit
    random.script = {0, 0};
    game.press();
    // No tick comes between the presses, so the phase is still lit when lane 2 becomes current. A
    // tick here would turn it dark and make this press a miss.
    game.press();

    EXPECT_EQ(game.lanes()[3].state, LaneState::Hit);
    EXPECT_EQ(game.lanes()[2].state, LaneState::Hit);
    EXPECT_EQ(game.currentLane(), 1);
    EXPECT_EQ(game.stepInterval(), 180);
}

TEST_F(PressTest, ThirdHitOfAThreeLaneGameWins)
{
    // The delays follow from these draws: 200 - 11 = 189, 189 - 12 = 177, 177 - 13 = 164.
    Start(3);
    random.script = {1, 2, 3};
    game.press();
    game.tick();
    // The first tick made the lane dark and this one lights it again, so the next two presses hit.
    game.tick();
    game.press();
    game.press();

    EXPECT_EQ(game.state(), GameState::Victory);
    EXPECT_EQ(game.currentLane(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.lanes()[i].state, LaneState::Hit) << "lane " << i;
    // The winning hit still shortens the delay, to 164, before the top lane is drawn, the win
    // logged and the timer set to 100.
    EXPECT_EQ(ports.log,
              QStringList({"interval 189", "playing", "playing", "interval 177", "interval 164", "lane 0",
                           "log victory", "interval 100"}));

    ports.log.clear();
    game.press();
    game.tick();
    EXPECT_EQ(ports.log, QStringList({"victory"})) << "a press after the win counts for nothing";
}

struct MissCase
{
    int hitsFirst;
    int lane;
    int number;
};

void PrintTo(const MissCase &c, std::ostream *os)
{
    *os << c.hitsFirst << " hits, then a miss on lane " << c.lane;
}

class MissTest : public PressTest, public ::testing::WithParamInterface<MissCase>
{ };

TEST_P(MissTest, DarkPressColoursTheLaneRedAndLogsItsNumberFromTheTop)
{
    const MissCase &c = GetParam();
    Start(4);
    // One draw for each hit and none for the miss: if the miss drew a number, the script would run
    // out and fail the test.
    random.script = std::deque<int>(c.hitsFirst, 0);
    for (int i = 0; i < c.hitsFirst; ++i)
        game.press();
    game.tick();  // the new current lane starts dark
    ASSERT_FALSE(game.isLaneLit());
    // Read after the hits have shortened it, because the miss must leave this value alone.
    const int interval = ports.timer.interval();
    ports.log.clear();

    game.press();

    EXPECT_EQ(game.state(), GameState::Defeat);
    EXPECT_EQ(game.currentLane(), c.lane);
    EXPECT_EQ(game.lanes()[c.lane].state, LaneState::Missed);
    EXPECT_EQ(ports.log,
              QStringList({QStringLiteral("lane %1").arg(c.lane), QStringLiteral("log defeat %1").arg(c.number)}));
    EXPECT_EQ(ports.timer.interval(), interval);
    EXPECT_EQ(game.stepInterval(), interval);
}

// Lanes are indexed from 0 at the top and numbered from 1. In a four-lane game h hits put the miss
// on lane 3 - h, number 4 - h: three hits lead to lane 0, number 1.
INSTANTIATE_TEST_SUITE_P(Lanes, MissTest,
                         ::testing::Values(MissCase {0, 3, 4}, MissCase {1, 2, 3}, MissCase {3, 0, 1}));

class IgnoredPress : public PressTest, public ::testing::WithParamInterface<GameSetup>
{ };

TEST_P(IgnoredPress, OutsideAGameChangesNothing)
{
    Reach(GetParam());
    // A copy taken before the presses, to compare the whole game with afterwards.
    const Game before = game;

    game.press();
    game.press();

    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(", ").toStdString();
    ExpectSameGame(before, game);
}

INSTANTIATE_TEST_SUITE_P(States, IgnoredPress, ::testing::Values(kWelcome, kVictory, kDefeat), RowName());

TEST_F(PressTest, EachHitShortensTheDelayByTenToNineteenDownToTen)
{
    Start(12, 60);
    // From 60: 60 - 10 = 50, 50 - 19 = 31, 31 - 15 = 16. Then 16 - 10 = 6 is raised to 10, and the
    // last hit stays there.
    random.script = {0, 9, 5, 0, 9};
    const int expected[] = {50, 31, 16, 10, 10};
    for (int step : expected) {
        game.press();
        EXPECT_EQ(game.stepInterval(), step);
        EXPECT_EQ(ports.timer.interval(), step);
    }
    // A hit draws its number even when the delay is already at the floor.
    EXPECT_EQ(random.asked, std::vector<int>(5, 10));
}

TEST_F(PressTest, SeededHitsStayWithinTheSpeedUpRule)
{
    RandomSource seeded(12345);
    Game seededGame(ports, ports, seeded);
    seededGame.applySettings(12, 200);
    seededGame.startNewGame();
    int previous = seededGame.stepInterval();
    // Eleven hits leave one of the 12 lanes, so the game is not won inside the loop.
    for (int hit = 0; hit < 11; ++hit) {
        seededGame.press();
        const int shortened = previous - seededGame.stepInterval();
        // The floor may have cut the last step short: from 16, a hit takes off only 6. Here the
        // delay need only not have grown.
        if (seededGame.stepInterval() == 10)
            EXPECT_GE(shortened, 0);
        else
            EXPECT_TRUE(shortened >= 10 && shortened <= 19) << "hit " << hit << ": " << shortened;
        EXPECT_GE(seededGame.stepInterval(), 10);
        previous = seededGame.stepInterval();
    }
}

TEST_F(PressTest, RandomDelayDrawsTheSpeedUpFirstThenAFreshDelay)
{
    // A base of 0 means a random delay, 10 plus a draw below 490: here 10 + 100 = 110.
    random.script = {100};
    Start(3, 0);
    ASSERT_EQ(game.stepInterval(), 110);

    // Two draws for each hit. The first takes 110 - 19 = 91, which the fresh delay 10 + 0 = 10
    // replaces; after the second hit 10 + 489 = 499 stands. The timer is assigned only the final
    // value.
    random.script = {9, 0, 4, 489};
    game.press();
    EXPECT_EQ(game.stepInterval(), 10);
    game.press();
    EXPECT_EQ(game.stepInterval(), 499);

    EXPECT_EQ(random.asked, std::vector<int>({490, 10, 490, 10, 490}));
    EXPECT_EQ(ports.log, QStringList({"interval 10", "interval 499"}));
}

TEST_F(PressTest, NegativeDelayFromAHandEditedFileRecoversAtTheFirstHit)
{
    Start(4, std::numeric_limits<qint32>::min());
    EXPECT_EQ(ports.timer.interval(), std::numeric_limits<qint32>::min());
    // The smallest 32-bit value less 19 does not fit in 32 bits, yet the result must be the floor
    // of 10.
    random.script = {9};
    game.press();
    EXPECT_EQ(game.stepInterval(), 10);
}

TEST_F(PressTest, HugeDelayShrinksWithoutWrapping)
{
    Start(4, std::numeric_limits<qint32>::max());
    random.script = {9};
    game.press();
    EXPECT_EQ(game.stepInterval(), std::numeric_limits<qint32>::max() - 19);
}

}  // namespace
