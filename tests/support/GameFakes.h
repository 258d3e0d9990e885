// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Stand-ins for what the game reaches: a timer that records assignments, a
// random source that hands out scripted draws and remembers what was asked,
// ports that record every call, and a listener that records every event,
// all into one log so order shows. The ports answer the name prompt through
// the game they are given.

#include "game/Game.h"
#include "game/GameEvents.h"
#include "game/GamePorts.h"
#include "game/GameView.h"
#include "platform/RandomSource.h"
#include "platform/Timer.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

class FakeTimer : public TickTimer
{
public:
    explicit FakeTimer(QStringList &log) : m_log(log) { }

    int interval() const override { return m_interval; }
    void setInterval(int ms) override
    {
        m_interval = ms;
        m_log << QStringLiteral("interval %1").arg(ms);
    }
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool on) override
    {
        m_enabled = on;
        m_log << (on ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }

private:
    QStringList &m_log;
    int m_interval = 100;
    bool m_enabled = true;
};

// Answers bounded(n) from a script and remembers every n asked for.
class ScriptedRandom : public RandomSource
{
public:
    int bounded(int n) override
    {
        asked.push_back(n);
        if (script.empty()) {
            ADD_FAILURE() << "a draw of random(" << n << ") beyond the script";
            return 0;
        }
        const int value = script.front();
        script.pop_front();
        return value;
    }

    std::deque<int> script;
    std::vector<int> asked;
};

// Both halves of what the game reaches, the drawing included, so that one
// log shows the order of every call.
class RecordingPorts : public GamePorts, public GameView
{
public:
    RecordingPorts() : timer(log) { }

    TickTimer &gameTimer() override { return timer; }
    bool isWindowVisible() const override { return visible; }
    int fieldWidth() const override { return 600; }

    void drawLane(const QList<Lane> &, int, int index) override { log << QStringLiteral("lane %1").arg(index); }
    void drawWelcomeScreen(const QString &) override { log << QStringLiteral("welcome"); }
    void drawPlayingScreen(const QList<Lane> &, int, const QString &) override { log << QStringLiteral("playing"); }
    void drawVictoryScreen(const QString &) override { log << QStringLiteral("victory"); }
    void drawDefeatScreen(const QString &) override { log << QStringLiteral("defeat"); }
    void clearField() override { log << QStringLiteral("repaint"); }
    // The game's tests read its state from the game itself.
    void stateChanged(GameState) override { }

    // Answers at once with `answer` when `answerAtOnce` (a player quicker
    // than any tick); otherwise the test answers through the game itself.
    void askPlayerName() override
    {
        log << QStringLiteral("ask (timer %1)").arg(timer.isEnabled() ? "on" : "off");
        if (answerAtOnce && game)
            game->takePlayerName(answer);
    }
    void logPlayer(const QString &name) override { log << QStringLiteral("log player ") + name; }
    void logVictory() override { log << QStringLiteral("log victory"); }
    void logDefeat(int number) override { log << QStringLiteral("log defeat %1").arg(number); }

    QStringList log;
    FakeTimer timer;
    bool visible = true;
    QString answer;
    Game *game = nullptr;
    bool answerAtOnce = true;
};

// Every event the game tells, into the log it is given; the last start whole.
class RecordingEvents : public GameEvents
{
public:
    explicit RecordingEvents(QStringList &log) : m_log(log) { }

    void gameStarted(const GameStart &start) override
    {
        lastStart = start;
        m_log << QStringLiteral("started %1, %2 lanes, %3 ms")
                     .arg(start.player)
                     .arg(start.lanes.size())
                     .arg(start.baseInterval);
    }
    void phaseChanged(int lane, bool lit) override
    {
        m_log << QStringLiteral("%1 %2").arg(lit ? "lit" : "dark").arg(lane);
    }
    void pressJudged(const PressVerdict &verdict) override
    {
        m_log
            << QStringLiteral("%1 %2 at %3 ms").arg(verdict.hit ? "hit" : "miss").arg(verdict.lane).arg(verdict.delay);
    }
    void gameEnded(GameOutcome outcome) override
    {
        switch (outcome) {
        case GameOutcome::Won: m_log << QStringLiteral("won"); break;
        case GameOutcome::Lost: m_log << QStringLiteral("lost"); break;
        case GameOutcome::Dropped: m_log << QStringLiteral("dropped"); break;
        }
    }

    GameStart lastStart;

private:
    QStringList &m_log;
};
