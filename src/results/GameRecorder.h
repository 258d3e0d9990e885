// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a game becomes in the results, on a clock of its caller's: told
// when a game starts, when the blink turns a lane lit or dark, when the
// field has shown that, and each press as it is received; when the game
// ends, won, lost or dropped, the recorder hands over the whole game.
//
// A press's reaction time is honest about the screen: on a lit lane it runs
// from the paint that put the lit lane on the screen (not the timer's
// firing) to the press; on a dark lane, from the paint that showed it dark.
// A press that comes between a tick and its paint, the screen still showing
// the phase before, is timed from the tick; the first phase of a game,
// before any tick, from the start, whose blank field is shown at once.
//
// A press on a lit lane counts as a reaction only when the screen had shown
// that lane lit before it, kReactionFloor or more before it. Every other
// press on a lit lane is an anticipation, though the game's rules take it
// for a hit all the same: one before the lane was painted lit (in the gap
// between a hit and the next tick the next lane is current and lit, but
// still drawn dark; in a game's first phase no lane is drawn at all), or
// one that came too soon after it. The game is not changed by this; only
// the results' figures leave anticipations out.

#include "results/GameRecord.h"

#include <QDateTime>

#include <chrono>
#include <optional>

// Human simple visual reaction takes about 100 ms at the fastest, from the
// light reaching the eye to the finger's press; reaction testers take a
// press that comes sooner after the stimulus (or before it) for an
// anticipation, a guess made before anything was seen, and leave it out.
inline constexpr std::chrono::milliseconds kReactionFloor {100};

class GameRecorder
{
public:
    using Clock = std::chrono::steady_clock;

    bool isRecording() const { return m_recording; }

    // A game has started and is in its first, lit, phase.
    void start(const QString &player, int lanes, int startDelayMs, const QDateTime &startedAt, Clock::time_point at);
    // A tick turned the blink of `lane` (counted from the top) lit or dark;
    // the screen shows it at the next shown().
    void phaseChanged(int lane, bool lit, Clock::time_point at);
    // The field has painted the current lane.
    void shown(Clock::time_point at);
    // A press in a running game: `lane` counted from the top, the delay in
    // force and the phase the game judged it in. Kept with whether it
    // counts as a reaction (above).
    void press(int lane, int delayMs, bool lit, Clock::time_point at);
    // The game is over; nothing is recorded until the next start().
    GameRecord finish(GameOutcome outcome, std::optional<int> lostLane, Clock::time_point at);

    // Since when the screen has shown `lane` (counted from the top) lit in
    // the lit phase now in force: none while that phase has not been
    // painted yet, in a dark phase, and for a lane that a hit has just made
    // current (still shown dark). What tells a reaction to a lit lane from
    // a press that came before the player could have seen it.
    std::optional<Clock::time_point> shownLitSince(int lane) const;

private:
    GameRecord m_game;
    Clock::time_point m_startedAt;
    Clock::time_point m_phaseSince;
    bool m_phaseShown = true;
    // The lane and phase of the last tick; none before the first.
    int m_phaseLane = 0;
    bool m_phaseLit = false;
    std::optional<Clock::time_point> m_litShownAt;
    bool m_recording = false;
    int m_hits = 0;
};
