// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/GameRecording.h"

#include <QDateTime>

#include <algorithm>

// Passes the game's events and the field's paints to the recorder, stamped with the time from
// m_now. gameStarted() keeps the lane rectangles, fieldPainted() tests paints against the current
// one, and a hit in pressJudged() moves that one up. Lane indexes here start at 0 for the top
// lane; one is added on the way to the recorder.
GameRecording::GameRecording(QObject *parent) : QObject(parent), m_now([] { return Clock::now(); }) { }

void GameRecording::gameStarted(const GameStart &start)
{
    const Clock::time_point at = m_now();
    m_lanes.clear();
    for (const Lane &lane : start.lanes)
        m_lanes.append(QRect(lane.left, lane.top, lane.width, lane.height));
    // Play starts at the bottom lane: index 4 of five.
    m_currentLane = int(m_lanes.size()) - 1;
    m_recorder.start(start.player, int(m_lanes.size()), start.baseInterval, QDateTime::currentDateTime(), at);
}

void GameRecording::phaseChanged(int lane, bool lit)
{
    // Lanes are counted from the top in the results, as in the defeat line.
    m_recorder.phaseChanged(lane + 1, lit, m_now());
}

void GameRecording::fieldPainted(const QList<QRect> &areas)
{
    // A hit on the top lane leaves the index at -1, which must not reach m_lanes.
    if (!m_recorder.isRecording() || m_currentLane < 0 || m_currentLane >= m_lanes.size())
        return;
    const QRect &lane = m_lanes[m_currentLane];
    if (std::any_of(areas.begin(), areas.end(), [&lane](const QRect &area) { return area.intersects(lane); }))
        m_recorder.shown(m_now());
}

void GameRecording::pressJudged(const PressVerdict &verdict)
{
    m_lastPressAt = m_now();
    m_lastPressedLane = verdict.lane;
    m_recorder.press(verdict.lane + 1, verdict.delay, verdict.hit, m_lastPressAt);
    if (verdict.hit)
        m_currentLane = verdict.lane - 1;
}

void GameRecording::gameEnded(GameOutcome outcome)
{
    // finish() ends the recording, so a second end emits nothing.
    if (!m_recorder.isRecording())
        return;
    const std::optional<int> lostLane
        = outcome == GameOutcome::Lost ? std::optional(m_lastPressedLane + 1) : std::nullopt;
    const Clock::time_point at = outcome == GameOutcome::Dropped ? m_now() : m_lastPressAt;
    emit gameRecorded(m_recorder.finish(outcome, lostLane, at));
}
