// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/Game.h"

#include "GameFakes.h"
#include "GameStates.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace game_setups;

using GameTest = GameRulesTest;

// --- a new game ---------------------------------------------------------

class NewGameFromEveryState : public GameTest, public ::testing::WithParamInterface<GameSetup>
{ };

// The exact log comparison at the end works because Reach leaves the fake's log empty, so it holds
// just what startNewGame reports.
TEST_P(NewGameFromEveryState, StartsAtTheBottomLaneWithABlankColumn)
{
    game.applySettings(4, game.baseInterval());
    Reach(GetParam());

    game.startNewGame();

    EXPECT_EQ(game.state(), GameState::Playing);
    EXPECT_EQ(game.currentLane(), 3);
    // The lit flag starts true although the column is expected exactly as laneLayout returns it,
    // with the bottom lane still dark. The first tick flips the flag before drawing, so the lane
    // is first drawn dark and lights on the second tick.
    EXPECT_TRUE(game.isLaneLit());
    EXPECT_EQ(game.stepInterval(), 200);
    // A wrong size has to stop the test here, because the loop below indexes lanes 0 to 3.
    ASSERT_EQ(game.lanes().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game.lanes()[i], laneLayout(i, 600)) << "lane " << i;
    // The dropped game leaves no history line, and nothing is drawn yet.
    EXPECT_EQ(ports.log, QStringList({"repaint", "interval 200"}));
}

INSTANTIATE_TEST_SUITE_P(States, NewGameFromEveryState, ::testing::ValuesIn(kEveryState), RowName());

TEST_F(GameTest, NewGameWithRandomDelayDrawsTenTo499)
{
    // A base delay of 0 asks for a random one: the game draws a number below 490 and adds 10,
    // which gives 10 to 499.
    game.applySettings(game.laneCount(), 0);
    // These are the two ends of the draw: 0 gives an interval of 10 and 489 gives 499.
    for (int draw : {0, 489}) {
        random.script = {draw};
        ports.log.clear();
        game.startNewGame();
        EXPECT_EQ(game.stepInterval(), 10 + draw);
        EXPECT_EQ(ports.log.last(), QStringLiteral("interval %1").arg(10 + draw));
    }
    // The list of asked ranges is not cleared between rounds, so two entries prove that a new game
    // draws exactly once.
    EXPECT_EQ(random.asked, std::vector<int>({490, 490}));
}

TEST_F(GameTest, NewGameTakesTheCountAndDelaySetSinceTheLastOne)
{
    game.startNewGame();
    // Settings are changed while a game is running, and the second start has to pick them up: 7
    // lanes put the current lane at index 6, and 333 reaches the timer itself.
    game.applySettings(7, 333);
    game.startNewGame();
    EXPECT_EQ(game.lanes().size(), 7);
    EXPECT_EQ(game.currentLane(), 6);
    EXPECT_EQ(ports.timer.interval(), 333);
}

// A count outside 1..256 comes only from a hand-edited settings file; the
// game clamps it to a column it can lay out rather than index no lane.
struct CountCase
{
    qint32 count;
    int lanes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CountCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << "count " << c.count;
}

class OutOfRangeLaneCount : public GameTest, public ::testing::WithParamInterface<CountCase>
{ };

TEST_P(OutOfRangeLaneCount, PlaysWithTheNearestCountThatLaysOut)
{
    game.applySettings(GetParam().count, game.baseInterval());
    game.startNewGame();
    ASSERT_EQ(game.lanes().size(), GetParam().lanes);
    EXPECT_EQ(game.currentLane(), GetParam().lanes - 1);
    // The clamp applies to the column and not to the stored setting: with 257 the game has 256
    // lanes while laneCount() still returns 257.
    EXPECT_EQ(game.laneCount(), GetParam().count) << "the setting itself is left alone";

    // A new game starts with the lit flag set, so one tick is needed to make the lane dark and the
    // press a miss. The defeat is logged with the clamped count, for example 256 for a setting of
    // 257.
    game.tick();
    game.press();  // dark: a miss on the bottom lane
    EXPECT_EQ(game.state(), GameState::Defeat);
    EXPECT_EQ(ports.log.last(), QStringLiteral("log defeat %1").arg(GetParam().lanes));
}

// The rows take the values next to the range, 0 and 257, and the extremes of qint32, where
// arithmetic done before the clamp could overflow.
INSTANTIATE_TEST_SUITE_P(Counts, OutOfRangeLaneCount,
                         ::testing::Values(CountCase {0, 1}, CountCase {-5, 1},
                                           CountCase {std::numeric_limits<qint32>::min(), 1}, CountCase {257, 256},
                                           CountCase {std::numeric_limits<qint32>::max(), 256}));

// --- ticks --------------------------------------------------------------

TEST_F(GameTest, PlayingTicksFlipTheCurrentLaneAndDrawEveryLane)
{
    // The fixture's default column has four lanes, so index 3 below is the current lane. The log
    // is cleared afterwards to leave out what the start itself reports.
    game.startNewGame();
    ports.log.clear();

    game.tick();
    EXPECT_FALSE(game.isLaneLit());
    EXPECT_EQ(game.lanes()[3].state, LaneState::Dark);

    // The lit flag runs true, false, true, false over the start and three ticks, and the drawn
    // state of lane 3 follows it from the first tick on. The other lanes are redrawn dark.
    game.tick();
    EXPECT_TRUE(game.isLaneLit());
    EXPECT_EQ(game.lanes()[3].state, LaneState::Lit);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.lanes()[i].state, LaneState::Dark) << "lane " << i;

    game.tick();
    EXPECT_EQ(game.lanes()[3].state, LaneState::Dark);
    // No tick changes the interval.
    EXPECT_EQ(ports.log, QStringList({"playing", "playing", "playing"}));
}

// A result screen is drawn again at every tick until a new game starts.
struct ResultCase
{
    const char *name;
    GameSetup setup;
    // The word the fake ports log when this screen is drawn.
    const char *screen;
};

void PrintTo(const ResultCase &c, std::ostream *os)
{
    *os << c.name;
}

class ResultTicks : public GameTest, public ::testing::WithParamInterface<ResultCase>
{ };

TEST_P(ResultTicks, RedrawTheResultScreen)
{
    Reach(GetParam().setup);
    game.tick();
    game.tick();
    // Comparing the whole log also shows that a tick on a result screen touches neither the timer
    // nor the name prompt.
    EXPECT_EQ(ports.log, QStringList({GetParam().screen, GetParam().screen}));
}

INSTANTIATE_TEST_SUITE_P(Results, ResultTicks,
                         ::testing::Values(ResultCase {"Victory", kVictory, "victory"},
                                           ResultCase {"Defeat", kDefeat, "defeat"}),
                         RowName());

TEST_F(GameTest, WelcomeTickAsksTheNameOnceWithTheTimerOffAroundThePrompt)
{
    // The fake answers from within the question, so one tick runs the whole chain: timer off,
    // question, name logged, timer on, welcome screen.
    ports.answer = QStringLiteral("Вася");
    game.tick();
    EXPECT_EQ(ports.log, QStringList({"disabled", "ask (timer off)", "log player Вася", "enabled", "welcome"}));
    EXPECT_EQ(game.playerName(), QStringLiteral("Вася"));

    ports.log.clear();
    // A different answer is made ready to show that it is not asked for. The second tick still
    // switches the timer off and on, but the known name makes it skip the question.
    ports.answer = QStringLiteral("Петя");
    game.tick();
    EXPECT_EQ(ports.log, QStringList({"disabled", "enabled", "welcome"}));
    EXPECT_EQ(game.playerName(), QStringLiteral("Вася"));
}

// The prompt answers later, from the event loop: until then the timer stays
// off and a tick does nothing; the answer goes on where the tick left off.
TEST_F(GameTest, TheWelcomeTickGoesOnWhenTheNameComes)
{
    ports.answerAtOnce = false;
    game.tick();
    EXPECT_EQ(ports.log, QStringList({"disabled", "ask (timer off)"}));
    EXPECT_TRUE(game.isAskingName());

    ports.log.clear();
    // While a question is open a tick must not ask again or draw, or a second prompt could be
    // raised over the first.
    game.tick();
    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(", ").toStdString();
    EXPECT_FALSE(ports.timer.isEnabled());

    // The answer runs the rest of the interrupted tick: it logs the name, switches the timer back
    // on and draws the welcome screen.
    game.takePlayerName(QStringLiteral("Вася"));
    EXPECT_EQ(ports.log, QStringList({"log player Вася", "enabled", "welcome"}));
    EXPECT_EQ(game.playerName(), QStringLiteral("Вася"));
    EXPECT_FALSE(game.isAskingName());

    // A second answer, with no question, changes nothing.
    ports.log.clear();
    game.takePlayerName(QStringLiteral("Петя"));
    EXPECT_TRUE(ports.log.isEmpty());
    EXPECT_EQ(game.playerName(), QStringLiteral("Вася"));
}

// The default name is stored as if it had been typed. This matters for the second tick, which
// takes an empty name to mean that the question is still due.
TEST_F(GameTest, EmptyNameBecomesTheDefaultAndIsLoggedOnce)
{
    game.tick();
    game.tick();
    EXPECT_EQ(game.playerName(), QStringLiteral("Игрок"));
    EXPECT_EQ(ports.log.filter(QStringLiteral("log player")), QStringList({"log player Игрок"}));
    EXPECT_EQ(ports.log.filter(QStringLiteral("ask")).size(), 1);
}

TEST_F(GameTest, GameStartedBeforeTheFirstWelcomeTickAsksTheNameOnReturnToWelcome)
{
    game.startNewGame();
    // A tick during play never reaches the question, so the name stays empty and the question
    // waits for the first tick back on the welcome screen.
    game.tick();
    EXPECT_TRUE(game.playerName().isEmpty());
    EXPECT_TRUE(ports.log.filter(QStringLiteral("ask")).isEmpty());

    game.returnToWelcome();  // what the settings and help menu items do
    ports.answer = QStringLiteral("Вася");
    game.tick();
    EXPECT_EQ(ports.log.filter(QStringLiteral("log player")), QStringList({"log player Вася"}));
}

class HiddenWindow : public GameTest, public ::testing::WithParamInterface<GameSetup>
{ };

TEST_P(HiddenWindow, TickDoesNothing)
{
    Reach(GetParam());
    // The game changes in place, so a copy is taken before the tick for the comparison at the end.
    const Game before = game;
    // The window is hidden after Reach, since hiding it earlier would turn any tick used on the
    // way to the state into a no-op.
    ports.visible = false;

    game.tick();

    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(", ").toStdString();
    ExpectSameGame(before, game);
}

INSTANTIATE_TEST_SUITE_P(States, HiddenWindow, ::testing::ValuesIn(kEveryState), RowName());

}  // namespace
