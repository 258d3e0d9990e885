// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a game becomes in the results, on a clock driven by hand: each
// press timed from the paint that showed its phase, a press before that
// paint from the tick, the first phase from the start; the end with its
// outcome, lanes climbed and duration.

#include "results/GameRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

using Clock = GameRecorder::Clock;
const Clock::time_point kT0 = Clock::time_point(1000s);

GameRecorder StartedRecorder()
{
    GameRecorder recorder;
    recorder.start(QStringLiteral("Аня"), 4, 200, QDateTime(QDate(2026, 12, 17), QTime(10, 0)), kT0);
    return recorder;
}

}  // namespace

TEST(GameRecorder, EachPressIsTimedFromThePaintThatShowedItsPhase)
{
    GameRecorder recorder = StartedRecorder();
    // The first phase, before any tick: from the start.
    recorder.press(4, 200, true, kT0 + 150ms);
    // A tick turns it dark at 200 ms; the field shows it 7 ms later.
    recorder.phaseChanged(3, false, kT0 + 200ms);
    recorder.shown(kT0 + 207ms);
    // A later paint of the same phase changes nothing.
    recorder.shown(kT0 + 300ms);
    recorder.press(3, 187, false, kT0 + 357ms);

    const GameRecord game = recorder.finish(GameOutcome::Lost, 3, kT0 + 357ms);

    ASSERT_EQ(game.presses.size(), 2);
    // Neither counts as a reaction: the first phase shows no lane lit, and
    // a press on a dark lane is a miss.
    EXPECT_EQ(game.presses[0], (PressRecord {4, 200, PressPhase::Lit, 150'000, false}));
    EXPECT_EQ(game.presses[1], (PressRecord {3, 187, PressPhase::Dark, 150'000, false}));
    // The dark press climbed nothing.
    EXPECT_EQ(game.lanesClimbed, 1);
}

TEST(GameRecorder, APressBeforeItsPhaseIsPaintedIsTimedFromTheTick)
{
    GameRecorder recorder = StartedRecorder();
    recorder.phaseChanged(4, false, kT0 + 200ms);
    recorder.press(4, 200, false, kT0 + 203ms);
    recorder.shown(kT0 + 205ms);

    const GameRecord game = recorder.finish(GameOutcome::Lost, 4, kT0 + 203ms);

    EXPECT_EQ(game.presses.value(0).reactionUs, 3'000);
}

TEST(GameRecorder, ALitPhaseTimesEveryPressInItFromItsPaint)
{
    GameRecorder recorder = StartedRecorder();
    recorder.phaseChanged(4, false, kT0 + 200ms);
    recorder.shown(kT0 + 201ms);
    recorder.phaseChanged(4, true, kT0 + 400ms);
    recorder.shown(kT0 + 402ms);
    for (int lane : {4, 3, 2, 1})
        recorder.press(lane, 200, true, kT0 + 402ms + (5 - lane) * 40ms);

    const GameRecord game = recorder.finish(GameOutcome::Won, std::nullopt, kT0 + 562ms);

    ASSERT_EQ(game.presses.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game.presses[i].reactionUs, (i + 1) * 40'000) << i;
    EXPECT_EQ(game.lanesClimbed, 4);
    EXPECT_EQ(game.durationMs, 562);
}

TEST(GameRecorder, TheEndCarriesTheGameAndStopsTheRecording)
{
    GameRecorder recorder = StartedRecorder();
    recorder.press(4, 200, true, kT0 + 100ms);
    recorder.press(3, 185, true, kT0 + 120ms);

    const GameRecord game = recorder.finish(GameOutcome::Dropped, std::nullopt, kT0 + 1500ms);

    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(game.player, QStringLiteral("Аня"));
    EXPECT_EQ(game.started, QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    EXPECT_EQ(game.lanes, 4);
    EXPECT_EQ(game.startDelayMs, 200);
    EXPECT_EQ(game.outcome, GameOutcome::Dropped);
    EXPECT_EQ(game.lanesClimbed, 2);
    EXPECT_EQ(game.lostLane, std::nullopt);
    EXPECT_EQ(game.durationMs, 1500);
    EXPECT_EQ(game.source, GameSource::Played);
    // A press after the end belongs to no game.
    recorder.press(2, 170, true, kT0 + 1600ms);
    recorder.start(QStringLiteral("Аня"), 4, 200, QDateTime(), kT0 + 2000ms);
    EXPECT_TRUE(recorder.finish(GameOutcome::Dropped, std::nullopt, kT0 + 2000ms).presses.isEmpty());
}

// A press counts as a reaction only on a lane the screen has shown lit
// for kReactionFloor or longer; every other press is kept, with its time,
// as not counted.
TEST(GameRecorder, APressCountsAsAReactionOnlyOnALaneShownLitLongEnoughBefore)
{
    using Events = std::function<void(GameRecorder &)>;
    // The bottom lane (4) ticked dark at 200 ms, shown at 205, ticked lit at
    // 400 ms and shown lit at 406.
    const Events shownLit = [](GameRecorder &r) {
        r.phaseChanged(4, false, kT0 + 200ms);
        r.shown(kT0 + 205ms);
        r.phaseChanged(4, true, kT0 + 400ms);
        r.shown(kT0 + 406ms);
    };
    const struct
    {
        const char *what;
        Events before;
        int lane;
        bool lit;
        std::chrono::milliseconds at;
        bool counted;
        qint64 reactionUs;
    } cases[] = {
        {"shown lit for exactly the floor", shownLit, 4, true, 506ms, true, 100'000},
        {"shown lit for longer", shownLit, 4, true, 730ms, true, 324'000},
        {"shown lit, but for less than the floor", shownLit, 4, true, 505ms, false, 99'000},
        {"the first phase, before any tick: never shown lit", {}, 4, true, 150ms, false, 150'000},
        {"ticked lit, not yet painted", [](GameRecorder &r) { r.phaseChanged(4, true, kT0 + 400ms); }, 4, true, 550ms,
         false, 150'000},
        // After a hit the next lane is current and lit, and still drawn
        // dark: timed from the paint of the lane below, as the screen has
        // not changed since.
        {"in the gap after a hit: never shown lit",
         [&shownLit](GameRecorder &r) {
             shownLit(r);
             r.press(4, 200, true, kT0 + 650ms);
         },
         3, true, 700ms, false, 294'000},
        {"on a dark lane",
         [](GameRecorder &r) {
             r.phaseChanged(4, false, kT0 + 200ms);
             r.shown(kT0 + 201ms);
         },
         4, false, 480ms, false, 279'000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GameRecorder recorder = StartedRecorder();
        if (c.before)
            c.before(recorder);
        recorder.press(c.lane, 190, c.lit, kT0 + c.at);
        const GameRecord game = recorder.finish(GameOutcome::Dropped, std::nullopt, kT0 + c.at);
        ASSERT_FALSE(game.presses.isEmpty());
        const PressRecord &press = game.presses.last();
        EXPECT_EQ(press.counted, c.counted);
        EXPECT_EQ(press.reactionUs, c.reactionUs);
        EXPECT_EQ(press.phase, c.lit ? PressPhase::Lit : PressPhase::Dark);
    }
}

// A lane counts as shown lit from the paint of its lit phase on, and only
// the lane that phase belongs to: not the first phase, which no tick has
// drawn; not a lit phase before its paint or a dark one; not a lane a hit
// has just made current, which the screen still shows dark.
TEST(GameRecorder, ALaneIsShownLitFromThePaintOfItsLitPhaseOn)
{
    GameRecorder recorder = StartedRecorder();
    EXPECT_EQ(recorder.shownLitSince(4), std::nullopt);
    recorder.phaseChanged(4, false, kT0 + 200ms);
    recorder.shown(kT0 + 205ms);
    EXPECT_EQ(recorder.shownLitSince(4), std::nullopt);
    recorder.phaseChanged(4, true, kT0 + 400ms);
    EXPECT_EQ(recorder.shownLitSince(4), std::nullopt);
    recorder.shown(kT0 + 406ms);
    recorder.shown(kT0 + 500ms);
    EXPECT_EQ(recorder.shownLitSince(4), kT0 + 406ms);
    EXPECT_EQ(recorder.shownLitSince(3), std::nullopt);

    recorder.press(4, 200, true, kT0 + 550ms);
    EXPECT_EQ(recorder.shownLitSince(3), std::nullopt);
    recorder.phaseChanged(3, false, kT0 + 590ms);
    recorder.shown(kT0 + 592ms);
    EXPECT_EQ(recorder.shownLitSince(3), std::nullopt);
    EXPECT_EQ(recorder.shownLitSince(4), std::nullopt);
    recorder.phaseChanged(3, true, kT0 + 780ms);
    recorder.shown(kT0 + 781ms);
    EXPECT_EQ(recorder.shownLitSince(3), kT0 + 781ms);

    recorder.finish(GameOutcome::Dropped, std::nullopt, kT0 + 800ms);
    EXPECT_EQ(recorder.shownLitSince(3), std::nullopt);
}
