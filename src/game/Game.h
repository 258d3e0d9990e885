// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game: the state, the column of lanes, the blink a timer drives, the rule
// that judges each press, the speed-up after a hit and the end of a game.
// Its state changes only through the operations below; what happens is told
// to the events' listener (GameEvents.h) as it happens.

#include "game/GameTypes.h"

#include <QList>
#include <QString>

class GameEvents;
class GamePorts;
class GameView;
class RandomSource;

class Game
{
public:
    Game(GamePorts &ports, GameView &view, RandomSource &random);

    // Who hears what happens in the game; none when null.
    void setEvents(GameEvents *events) { m_events = events; }

    // A new game, in every state; a game in progress is dropped.
    void startNewGame();
    // One tick of the game timer.
    void tick();
    // One press on the field.
    void press();
    // Back to the welcome screen, as when the settings or the help are
    // opened; a game in progress is dropped.
    void returnToWelcome();
    // A game in progress ends as dropped while the state stays as it is, as
    // when the window closes: the game is played no further.
    void dropRunningGame();
    // The lane count and starting delay the next game is laid out with.
    void applySettings(qint32 laneCount, qint32 baseInterval);
    // The player the welcome screen greets; while there is none, the first
    // welcome tick asks for a name.
    void setPlayerName(const QString &name) { m_playerName = name; }
    // The name prompt's answer: the welcome tick that asked goes on from
    // here. An empty answer makes the default name.
    void takePlayerName(const QString &answer);
    bool isAskingName() const { return m_askingName; }

    GameState state() const { return m_state; }
    const QString &playerName() const { return m_playerName; }
    qint32 laneCount() const { return m_laneCount; }
    qint32 baseInterval() const { return m_baseInterval; }
    qint32 stepInterval() const { return m_stepInterval; }
    qint32 currentLane() const { return m_currentLane; }
    bool isLaneLit() const { return m_laneLit; }
    const QList<Lane> &lanes() const { return m_lanes; }

private:
    void layOutLanes();
    void setState(GameState state);
    void endGame(GameOutcome outcome);
    // The listener while a game is in progress: a dropped game, played on
    // after its end, tells nothing more.
    GameEvents *listener() const { return m_inProgress ? m_events : nullptr; }

    GamePorts &m_ports;
    GameView &m_view;
    RandomSource &m_random;
    GameEvents *m_events = nullptr;

    GameState m_state = GameState::Welcome;
    QString m_playerName;
    qint32 m_laneCount = kDefaultLaneCount;
    qint32 m_baseInterval = kDefaultBaseInterval;
    qint32 m_stepInterval = 0;
    qint32 m_currentLane = 0;
    bool m_laneLit = false;
    bool m_askingName = false;
    // From a game's start to its end, won, lost or dropped.
    bool m_inProgress = false;
    QList<Lane> m_lanes;
};

// The layout of the lane with this index on a field of the given width.
Lane laneLayout(int index, int fieldWidth);
