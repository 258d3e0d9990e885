// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A real game made into records on a clock driven by hand: each event
// timed when the game tells it, the current lane shown by the paint that
// covers it, and one record for each game as it ends.

#include "results/GameRecording.h"
#include "game/Game.h"

#include "GameFakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Clock = GameRecording::Clock;
const Clock::time_point kStart = Clock::time_point(5000s);

// Ports whose drawing and history lines take `effectTakes` of the clock,
// as a slow screen or a slow queue would.
class SlowEffects : public RecordingPorts
{
public:
    void drawLane(const QList<Lane> &lanes, int current, int index) override
    {
        RecordingPorts::drawLane(lanes, current, index);
        now += effectTakes;
    }
    void drawPlayingScreen(const QList<Lane> &lanes, int current, const QString &player) override
    {
        RecordingPorts::drawPlayingScreen(lanes, current, player);
        now += effectTakes;
    }
    void logVictory() override
    {
        RecordingPorts::logVictory();
        now += effectTakes;
    }
    void logDefeat(int number) override
    {
        RecordingPorts::logDefeat(number);
        now += effectTakes;
    }

    Clock::time_point now = kStart;
    std::chrono::milliseconds effectTakes {0};
};

class GameRecordingTest : public ::testing::Test
{
protected:
    GameRecordingTest() : game(ports, ports, random)
    {
        random.script = std::deque<int>(64, 0);
        recording.setClock([this] { return ports.now; });
        game.setEvents(&recording);
        game.setPlayerName(QStringLiteral("Аня"));
        game.applySettings(4, 200);
    }

    QRect LaneArea(int index) const
    {
        const Lane &lane = game.lanes()[index];
        return QRect(lane.left, lane.top, lane.width, lane.height);
    }
    void At(std::chrono::milliseconds sinceStart) { ports.now = kStart + sinceStart; }
    GameRecord Recorded() const { return records.isEmpty() ? GameRecord() : records.last().at(0).value<GameRecord>(); }

    SlowEffects ports;
    ScriptedRandom random;
    Game game;
    GameRecording recording;
    QSignalSpy records {&recording, &GameRecording::gameRecorded};
};

TEST_F(GameRecordingTest, EachPressIsTimedFromThePaintThatShowedItsLane)
{
    game.startNewGame();
    At(10ms);
    game.tick();  // lane 3 dark
    At(15ms);
    recording.fieldPainted({QRect(0, 0, 2, 2), LaneArea(3)});
    At(210ms);
    game.tick();  // lane 3 lit
    At(212ms);
    recording.fieldPainted({LaneArea(0), LaneArea(2)});  // other lanes: not yet shown
    At(214ms);
    recording.fieldPainted({LaneArea(3).adjusted(30, 5, -30, -5)});
    At(400ms);
    game.press();  // a hit, 186 ms after the lit lane was shown: a reaction
    At(405ms);
    game.press();  // a hit on lane 2, not yet shown: from the same paint, an anticipation
    At(410ms);
    game.tick();  // lane 1 dark, not painted before the press
    At(500ms);
    game.press();  // a miss, 90 ms after the tick
    At(600ms);
    recording.fieldPainted({LaneArea(1)});  // after the end: nothing

    ASSERT_EQ(records.size(), 1);
    const GameRecord record = Recorded();
    EXPECT_EQ(record.player, QStringLiteral("Аня"));
    EXPECT_EQ(record.lanes, 4);
    EXPECT_EQ(record.startDelayMs, 200);
    EXPECT_EQ(record.outcome, GameOutcome::Lost);
    EXPECT_EQ(record.lostLane, 2);
    EXPECT_EQ(record.lanesClimbed, 2);
    EXPECT_EQ(record.durationMs, 500);
    EXPECT_EQ(record.presses,
              QList<PressRecord>({{4, 200, PressPhase::Lit, 186'000, true},
                                  {3, 190, PressPhase::Lit, 191'000, false},
                                  {2, 180, PressPhase::Dark, 90'000, false}}));
}

// The drawing, the history line and whatever else the verdict sets off
// take their time after the press: none of it is the player's.
TEST_F(GameRecordingTest, APressIsTimedBeforeTheGameDrawsAndLogsItsVerdict)
{
    ports.effectTakes = 1000ms;
    game.startNewGame();
    At(100ms);
    game.tick();  // drawn until 1100 ms, never painted before the press
    At(1300ms);
    game.press();  // a miss: its red lane and its line until 3300 ms

    game.applySettings(1, 200);
    At(5000ms);
    game.startNewGame();
    At(5050ms);
    game.press();  // the winning hit: lane 0 and the line until 7050 ms

    ASSERT_EQ(records.size(), 2);
    const GameRecord lost = records.at(0).at(0).value<GameRecord>();
    EXPECT_EQ(lost.outcome, GameOutcome::Lost);
    ASSERT_EQ(lost.presses.size(), 1);
    EXPECT_EQ(lost.presses[0].reactionUs, 1'200'000);
    EXPECT_EQ(lost.durationMs, 1300);
    const GameRecord won = Recorded();
    EXPECT_EQ(won.outcome, GameOutcome::Won);
    ASSERT_EQ(won.presses.size(), 1);
    EXPECT_EQ(won.presses[0].reactionUs, 50'000);
    EXPECT_EQ(won.durationMs, 50);
}

// A game dropped by whatever drops it is one record, made when it is
// dropped; a game ended already is not recorded again.
TEST_F(GameRecordingTest, ADroppedGameIsRecordedOnceWhenItIsDropped)
{
    const std::pair<const char *, std::function<void(Game &)>> drops[] = {
        {"a new game", [](Game &g) { g.startNewGame(); }},
        {"the welcome screen", [](Game &g) { g.returnToWelcome(); }},
        {"the exit", [](Game &g) { g.dropRunningGame(); }},
    };
    for (const auto &[name, drop] : drops) {
        SCOPED_TRACE(name);
        game.returnToWelcome();
        records.clear();
        At(0ms);
        game.startNewGame();
        At(100ms);
        game.press();
        At(700ms);
        drop(game);

        ASSERT_EQ(records.size(), 1);
        const GameRecord record = Recorded();
        EXPECT_EQ(record.outcome, GameOutcome::Dropped);
        EXPECT_EQ(record.lanesClimbed, 1);
        EXPECT_EQ(record.lostLane, std::nullopt);
        EXPECT_EQ(record.durationMs, 700);
    }

    // Dropped at the exit: what still comes records nothing more.
    records.clear();
    game.dropRunningGame();
    game.press();
    game.returnToWelcome();
    game.startNewGame();
    EXPECT_TRUE(records.isEmpty());
}

}  // namespace
