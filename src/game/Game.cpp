// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/Game.h"

#include "game/GameEvents.h"
#include "game/GamePorts.h"
#include "game/GameView.h"
#include "platform/RandomSource.h"
#include "platform/Timer.h"

#include <algorithm>

namespace {

// Runs the game as a state machine with two inputs: timer ticks, which flip the current lane
// between lit and dark, and presses, which are judged by the phase the last tick left. A new game
// starts on the bottom lane; each hit moves one lane up and sets a new delay, until the top lane
// is hit or a press finds the lane dark. Both endings and a drop go through endGame, which closes
// the listener's view of the game.
constexpr qint32 kFloorInterval = 10;
constexpr int kVictoryInterval = 100;

}  // namespace

// Lanes narrow by 16 pixels going down and stay centred: on a 400-pixel field lane 0 is 390 wide
// at left 5, lane 3 is 342 wide at left 29 and top 118. From lane 22 on, the 48-pixel minimum
// holds there.
Lane laneLayout(int index, int fieldWidth)
{
    Lane lane;
    lane.width = std::max(fieldWidth - 10 - 16 * index, 48);
    lane.height = 24;
    lane.left = (fieldWidth - lane.width) / 2;
    lane.top = 10 + 36 * index;
    return lane;
}

Game::Game(GamePorts &ports, GameView &view, RandomSource &random) : m_ports(ports), m_view(view), m_random(random) { }

void Game::startNewGame()
{
    // Comes first, so that the old game's end is told before the new one's start.
    dropRunningGame();
    setState(GameState::Playing);
    m_view.clearField();
    m_stepInterval = m_baseInterval;
    // Zero stands for a random delay, here 10 to 499.
    if (m_baseInterval == 0)
        m_stepInterval = 10 + m_random.bounded(490);
    m_ports.gameTimer().setInterval(m_stepInterval);
    // A press before the first tick therefore hits; that tick turns the lane dark.
    m_laneLit = true;
    layOutLanes();
    m_currentLane = qint32(m_lanes.size()) - 1;
    m_inProgress = true;
    if (m_events)
        m_events->gameStarted({m_playerName, m_lanes, m_baseInterval});
}

void Game::returnToWelcome()
{
    dropRunningGame();
    setState(GameState::Welcome);
}

void Game::dropRunningGame()
{
    if (m_inProgress)
        endGame(GameOutcome::Dropped);
}

void Game::endGame(GameOutcome outcome)
{
    // Fetched before the flag is cleared, since listener() gives null afterwards.
    GameEvents *events = listener();
    m_inProgress = false;
    if (events)
        events->gameEnded(outcome);
}

void Game::setState(GameState state)
{
    m_state = state;
    m_view.stateChanged(state);
}

void Game::applySettings(qint32 laneCount, qint32 baseInterval)
{
    m_laneCount = laneCount;
    m_baseInterval = baseInterval;
}

void Game::layOutLanes()
{
    // Only a caller that bypassed the settings brings another count: the
    // game then plays with the nearest count it can lay out.
    const qint32 count = std::clamp(m_laneCount, kMinLaneCount, kMaxLaneCount);
    const int width = m_view.fieldWidth();
    m_lanes.clear();
    m_lanes.reserve(count);
    for (int i = 0; i < count; ++i)
        m_lanes.append(laneLayout(i, width));
}

void Game::tick()
{
    // A hidden window freezes the blink: the phase stays as it was until ticks count again.
    if (!m_ports.isWindowVisible())
        return;
    switch (m_state) {
    case GameState::Welcome: {
        // No tick while the name prompt is up: the timer is off until the
        // answer comes.
        if (m_askingName)
            return;
        TickTimer &timer = m_ports.gameTimer();
        timer.setEnabled(false);
        if (m_playerName.isEmpty()) {
            m_askingName = true;
            m_ports.askPlayerName();
            return;
        }
        timer.setEnabled(true);
        m_view.drawWelcomeScreen(m_playerName);
        break;
    }
    case GameState::Playing:
        m_laneLit = !m_laneLit;
        m_lanes[m_currentLane].state = m_laneLit ? LaneState::Lit : LaneState::Dark;
        if (GameEvents *events = listener())
            events->phaseChanged(m_currentLane, m_laneLit);
        m_view.drawPlayingScreen(m_lanes, m_currentLane, m_playerName);
        break;
    case GameState::Victory: m_view.drawVictoryScreen(m_playerName); break;
    case GameState::Defeat: m_view.drawDefeatScreen(m_playerName); break;
    }
}

void Game::takePlayerName(const QString &answer)
{
    if (!m_askingName)
        return;
    m_askingName = false;
    m_playerName = answer.isEmpty() ? QStringLiteral("Игрок") : answer;
    m_ports.logPlayer(m_playerName);
    m_ports.gameTimer().setEnabled(true);
    // A game may have begun while the prompt was up; its field is not drawn over.
    if (m_state == GameState::Welcome)
        m_view.drawWelcomeScreen(m_playerName);
}

void Game::press()
{
    if (m_state != GameState::Playing)
        return;
    // Told before anything comes of it: the press as it was received.
    if (GameEvents *events = listener())
        events->pressJudged({m_laneLit, m_currentLane, m_stepInterval});

    if (!m_laneLit) {
        m_lanes[m_currentLane].state = LaneState::Missed;
        m_view.drawLane(m_lanes, m_currentLane, m_currentLane);
        setState(GameState::Defeat);
        m_ports.logDefeat(m_currentLane + 1);
        endGame(GameOutcome::Lost);
        return;
    }

    m_lanes[m_currentLane].state = LaneState::Hit;
    // m_laneLit stays true, so the next lane can be hit before another tick.
    --m_currentLane;
    // Widened so that a hand-edited delay near the 32-bit minimum cannot wrap.
    const qint64 faster = qint64(m_stepInterval) - 10 - m_random.bounded(10);
    m_stepInterval = faster < kFloorInterval ? kFloorInterval : qint32(faster);
    if (m_baseInterval == 0)
        m_stepInterval = 10 + m_random.bounded(490);
    m_ports.gameTimer().setInterval(m_stepInterval);

    // Index -1 means the top lane was just hit; earlier hits are drawn by the next tick.
    if (m_currentLane < 0) {
        m_view.drawLane(m_lanes, m_currentLane, 0);
        setState(GameState::Victory);
        m_ports.logVictory();
        // Replaces the step delay set just above.
        m_ports.gameTimer().setInterval(kVictoryInterval);
        endGame(GameOutcome::Won);
    }
}
