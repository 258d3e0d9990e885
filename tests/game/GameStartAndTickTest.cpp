#include "game/Game.h"

#include "GameFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

class GameTest : public ::testing::Test
{
protected:
    GameTest() : game(ports, random) { }

    RecordingPorts ports;
    ScriptedRandom random;
    Game game;
};

// --- a new game ---------------------------------------------------------

struct Setup
{
    const char *name;
    std::function<void(Game &, RecordingPorts &)> run;
};

void PrintTo(const Setup &s, std::ostream *os)
{
    *os << s.name;
}

class NewGameFromEveryState : public GameTest, public ::testing::WithParamInterface<Setup>
{ };

TEST_P(NewGameFromEveryState, StartsAtTheBottomLaneWithABlankColumn)
{
    game.LaneCount = 4;
    random.script = {0, 0, 0, 0, 0, 0};  // enough for any hits of the setups
    GetParam().run(game, ports);
    ports.log.clear();

    game.N2Click();

    EXPECT_EQ(game.State, GameState::Playing);
    EXPECT_EQ(game.CurrentLane, 3);
    EXPECT_TRUE(game.LaneLit);
    EXPECT_EQ(game.StepInterval, 200);
    ASSERT_EQ(game.Lanes.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game.Lanes[i], LaneLayout(i, 600, clWhite)) << "lane " << i;
    // The dropped game leaves no history line, and nothing is drawn yet.
    EXPECT_EQ(ports.log, QStringList({"repaint", "interval 200"}));
}

INSTANTIATE_TEST_SUITE_P(States, NewGameFromEveryState,
                         ::testing::Values(Setup {"Welcome", [](Game &, RecordingPorts &) {}},
                                           Setup {"MidGame",
                                                  [](Game &g, RecordingPorts &) {
                                                      g.N2Click();
                                                      g.Label1MouseDown();
                                                      g.Timer1Timer();
                                                      g.Timer1Timer();
                                                  }},
                                           Setup {"Victory",
                                                  [](Game &g, RecordingPorts &) {
                                                      g.N2Click();
                                                      for (int i = 0; i < 4; ++i)
                                                          g.Label1MouseDown();
                                                  }},
                                           Setup {"Defeat",
                                                  [](Game &g, RecordingPorts &) {
                                                      g.N2Click();
                                                      g.Timer1Timer();
                                                      g.Label1MouseDown();
                                                  }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GameTest, NewGameWithRandomDelayDrawsTenTo499)
{
    game.BaseInterval = 0;
    for (int draw : {0, 489}) {
        random.script = {draw};
        ports.log.clear();
        game.N2Click();
        EXPECT_EQ(game.StepInterval, 10 + draw);
        EXPECT_EQ(ports.log.last(), QStringLiteral("interval %1").arg(10 + draw));
    }
    EXPECT_EQ(random.asked, std::vector<int>({490, 490}));
}

TEST_F(GameTest, NewGameTakesTheCountAndDelaySetSinceTheLastOne)
{
    game.N2Click();
    game.LaneCount = 7;
    game.BaseInterval = 333;
    game.N2Click();
    EXPECT_EQ(game.Lanes.size(), 7);
    EXPECT_EQ(game.CurrentLane, 6);
    EXPECT_EQ(ports.timer.Interval(), 333);
}

// A count outside 1..256 comes only from a hand-edited settings file; the
// game clamps it to a column it can lay out rather than index no lane.
struct CountCase
{
    qint32 count;
    int lanes;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << "count " << c.count;
}

class OutOfRangeLaneCount : public GameTest, public ::testing::WithParamInterface<CountCase>
{ };

TEST_P(OutOfRangeLaneCount, PlaysWithTheNearestCountThatLaysOut)
{
    game.LaneCount = GetParam().count;
    game.N2Click();
    ASSERT_EQ(game.Lanes.size(), GetParam().lanes);
    EXPECT_EQ(game.CurrentLane, GetParam().lanes - 1);
    EXPECT_EQ(game.LaneCount, GetParam().count) << "the setting itself is left alone";

    game.Timer1Timer();
    game.Label1MouseDown();  // dark: a miss on the bottom lane
    EXPECT_EQ(game.State, GameState::Defeat);
    EXPECT_EQ(ports.log.last(), QStringLiteral("log defeat %1").arg(GetParam().lanes));
}

INSTANTIATE_TEST_SUITE_P(Counts, OutOfRangeLaneCount,
                         ::testing::Values(CountCase {0, 1}, CountCase {-5, 1},
                                           CountCase {std::numeric_limits<qint32>::min(), 1}, CountCase {257, 256},
                                           CountCase {std::numeric_limits<qint32>::max(), 256}));

// --- ticks --------------------------------------------------------------

TEST_F(GameTest, PlayingTicksFlipTheCurrentLaneAndDrawEveryLane)
{
    game.N2Click();
    ports.log.clear();

    game.Timer1Timer();
    EXPECT_FALSE(game.LaneLit);
    EXPECT_EQ(game.Lanes[3].Color, clWhite);

    game.Timer1Timer();
    EXPECT_TRUE(game.LaneLit);
    EXPECT_EQ(game.Lanes[3].Color, clBlue);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.Lanes[i].Color, clWhite) << "lane " << i;

    game.Timer1Timer();
    EXPECT_EQ(game.Lanes[3].Color, clWhite);
    // No tick changes the interval.
    EXPECT_EQ(ports.log, QStringList({"playing", "playing", "playing"}));
}

TEST_F(GameTest, ResultTicksRedrawTheResultScreenAtTheIntervalLastSet)
{
    game.LaneCount = 1;
    random.script = {0};
    game.N2Click();
    game.Label1MouseDown();
    ports.log.clear();
    game.Timer1Timer();
    EXPECT_EQ(ports.log, QStringList({"victory"}));

    game.N2Click();
    game.Timer1Timer();
    game.Label1MouseDown();
    ports.log.clear();
    game.Timer1Timer();
    game.Timer1Timer();
    EXPECT_EQ(ports.log, QStringList({"defeat", "defeat"}));
}

TEST_F(GameTest, WelcomeTickAsksTheNameOnceWithTheTimerOffAroundThePrompt)
{
    ports.answer = QStringLiteral("Вася");
    game.Timer1Timer();
    EXPECT_EQ(ports.log, QStringList({"disabled", "ask (timer off)", "log player Вася", "enabled", "welcome"}));
    EXPECT_EQ(game.PlayerName, QStringLiteral("Вася"));

    ports.log.clear();
    ports.answer = QStringLiteral("Петя");
    game.Timer1Timer();
    EXPECT_EQ(ports.log, QStringList({"disabled", "enabled", "welcome"}));
    EXPECT_EQ(game.PlayerName, QStringLiteral("Вася"));
}

TEST_F(GameTest, EmptyNameBecomesTheDefaultAndIsLoggedOnce)
{
    game.Timer1Timer();
    game.Timer1Timer();
    EXPECT_EQ(game.PlayerName, QStringLiteral("Игрок"));
    EXPECT_EQ(ports.log.filter(QStringLiteral("log player")), QStringList({"log player Игрок"}));
    EXPECT_EQ(ports.log.filter(QStringLiteral("ask")).size(), 1);
}

TEST_F(GameTest, GameStartedBeforeTheFirstWelcomeTickAsksTheNameOnReturnToWelcome)
{
    game.N2Click();
    game.Timer1Timer();
    EXPECT_TRUE(game.PlayerName.isEmpty());
    EXPECT_TRUE(ports.log.filter(QStringLiteral("ask")).isEmpty());

    game.State = GameState::Welcome;  // what the settings and help menu items do
    ports.answer = QStringLiteral("Вася");
    game.Timer1Timer();
    EXPECT_EQ(ports.log.filter(QStringLiteral("log player")), QStringList({"log player Вася"}));
}

class HiddenWindow : public GameTest, public ::testing::WithParamInterface<Setup>
{ };

TEST_P(HiddenWindow, TickDoesNothing)
{
    random.script = {0};
    GetParam().run(game, ports);
    const Game before = game;
    ports.log.clear();
    ports.visible = false;

    game.Timer1Timer();

    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(", ").toStdString();
    EXPECT_EQ(game.State, before.State);
    EXPECT_EQ(game.LaneLit, before.LaneLit);
    EXPECT_EQ(game.Lanes, before.Lanes);
    EXPECT_EQ(game.PlayerName, before.PlayerName);
}

INSTANTIATE_TEST_SUITE_P(States, HiddenWindow,
                         ::testing::Values(Setup {"Welcome", [](Game &, RecordingPorts &) {}},
                                           Setup {"Playing", [](Game &g, RecordingPorts &) { g.N2Click(); }},
                                           Setup {"Victory",
                                                  [](Game &g, RecordingPorts &) {
                                                      g.LaneCount = 1;
                                                      g.N2Click();
                                                      g.Label1MouseDown();
                                                  }},
                                           Setup {"Defeat",
                                                  [](Game &g, RecordingPorts &) {
                                                      g.N2Click();
                                                      g.Timer1Timer();
                                                      g.Label1MouseDown();
                                                  }}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
