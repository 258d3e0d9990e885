// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/GameRecorder.h"

using namespace std::chrono;

// Builds one game's record from start() to finish(), with each event bringing its own time.
// phaseChanged() opens a phase timed from its tick, the first shown() after it moves that time to
// the paint, and press() measures from it. Outside a running game, ticks, paints and presses are
// dropped; finish() makes no such check, so its caller asks isRecording() first.
void GameRecorder::start(const QString &player, int lanes, int startDelayMs, const QDateTime &startedAt,
                         Clock::time_point at)
{
    m_game = GameRecord();
    m_game.player = player;
    m_game.started = startedAt;
    m_game.lanes = lanes;
    m_game.startDelayMs = startDelayMs;
    m_startedAt = at;
    m_phaseSince = at;
    // Marked as shown already, so paints before the first tick change nothing, m_litShownAt stays
    // empty and no press of this phase counts.
    m_phaseShown = true;
    m_phaseLane = 0;
    m_phaseLit = false;
    m_litShownAt.reset();
    m_hits = 0;
    m_recording = true;
}

void GameRecorder::phaseChanged(int lane, bool lit, Clock::time_point at)
{
    if (!m_recording)
        return;
    // Until it is painted, the tick is the best known moment.
    m_phaseSince = at;
    m_phaseShown = false;
    m_phaseLane = lane;
    m_phaseLit = lit;
    m_litShownAt.reset();
}

void GameRecorder::shown(Clock::time_point at)
{
    // Only the first paint after a tick sets the time; a later repaint would shorten the reactions
    // measured from it.
    if (!m_recording || m_phaseShown)
        return;
    m_phaseSince = at;
    m_phaseShown = true;
    if (m_phaseLit)
        m_litShownAt = at;
}

std::optional<GameRecorder::Clock::time_point> GameRecorder::shownLitSince(int lane) const
{
    if (!m_recording || lane != m_phaseLane)
        return std::nullopt;
    return m_litShownAt;
}

void GameRecorder::press(int lane, int delayMs, bool lit, Clock::time_point at)
{
    if (!m_recording)
        return;
    const qint64 reaction = duration_cast<microseconds>(at - m_phaseSince).count();
    const std::optional<Clock::time_point> litSince = shownLitSince(lane);
    // With the paint at 1000 ms, a press at 1099 ms does not count and one at 1100 ms does.
    const bool counted = lit && litSince && at - *litSince >= kReactionFloor;
    m_game.presses.append(
        {lane, delayMs, lit ? PressPhase::Lit : PressPhase::Dark, std::max<qint64>(reaction, 0), counted});
    if (lit)
        ++m_hits;
}

GameRecord GameRecorder::finish(GameOutcome outcome, std::optional<int> lostLane, Clock::time_point at)
{
    m_recording = false;
    m_game.outcome = outcome;
    m_game.lostLane = lostLane;
    m_game.lanesClimbed = m_hits;
    m_game.durationMs = duration_cast<milliseconds>(at - m_startedAt).count();
    // Moves the record out, so m_game is not to be read again until start() assigns a new one.
    return std::move(m_game);
}
