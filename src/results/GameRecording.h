// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Each game as it is played, made into a record for the results: it hears
// the game's events and the field's paints, notes the moment of each on a
// steady clock, and hands the recorder (GameRecorder.h) what it needs; when
// the game ends it says so with the game's record. The game window connects
// the game, the field and the results to it.
//
// A press is timed when its verdict is told, before the game draws it or
// writes its line; a won or lost game ends at its last press. The current
// lane counts as shown when a paint covers any of its pixels.

#include "game/GameEvents.h"
#include "results/GameRecord.h"
#include "results/GameRecorder.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>

class GameRecording : public QObject, public GameEvents
{
    Q_OBJECT
public:
    using Clock = GameRecorder::Clock;

    explicit GameRecording(QObject *parent = nullptr);

    // The clock the moments are read from: the steady clock unless a test
    // drives one by hand.
    void setClock(std::function<Clock::time_point()> now) { m_now = std::move(now); }

    // The field has painted these areas: the screen shows them from now.
    void fieldPainted(const QList<QRect> &areas);

    void gameStarted(const GameStart &start) override;
    void phaseChanged(int lane, bool lit) override;
    void pressJudged(const PressVerdict &verdict) override;
    void gameEnded(GameOutcome outcome) override;

signals:
    // A game has ended, won, lost or dropped: the whole of it.
    void gameRecorded(const GameRecord &game);

private:
    std::function<Clock::time_point()> m_now;
    GameRecorder m_recorder;
    // The running game's lanes on the field, and the index of the one that blinks.
    QList<QRect> m_lanes;
    int m_currentLane = -1;
    int m_lastPressedLane = 0;
    Clock::time_point m_lastPressAt;
};
