/*
 * Lets a game run without a window or a real clock: a test calls the game, the game calls back
 * into these objects, and the test reads what they kept. RecordingPorts owns the log and lends it
 * to its FakeTimer, so timer assignments and port calls land in one list in the order they
 * happened. Plain queries such as the field's width leave no entry. Random draws are kept apart
 * from that log, and their script must be filled before the game draws.
 */
#pragma once
// Stand-ins for what the game reaches: a timer that records assignments, a
// random source that hands out scripted draws and remembers what was asked,
// and ports that record every call, all into one log so order shows.

#include "game/GamePorts.h"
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
    explicit FakeTimer(QStringList &log) : log_(log) { }

    int Interval() const override { return interval_; }
    void SetInterval(int ms) override
    {
        // Logged even when the value stays the same, so the log counts assignments rather than
        // changes.
        interval_ = ms;
        log_ << QStringLiteral("interval %1").arg(ms);
    }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool on) override
    {
        enabled_ = on;
        log_ << (on ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }

private:
    QStringList &log_;
    int interval_ = 100;
    bool enabled_ = true;
};

// Answers Random(n) from a script and remembers every n asked for.
class ScriptedRandom : public RandomSource
{
public:
    int Random(int n) override
    {
        // Noted before the script is checked, so a draw beyond its end is remembered too.
        asked.push_back(n);
        // Taking from an empty deque would be undefined behaviour; the test is marked failed and
        // the game carries on with 0.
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

class RecordingPorts : public GamePorts
{
public:
    RecordingPorts() : timer(log) { }

    TickTimer &GameTimer() override { return timer; }
    bool WindowVisible() const override { return visible; }
    int FieldWidth() const override { return 600; }
    TColor FieldColor() const override { return clWhite; }

    void DrawLane(int index) override { log << QStringLiteral("lane %1").arg(index); }
    void DrawWelcomeScreen() override { log << QStringLiteral("welcome"); }
    void DrawPlayingScreen() override { log << QStringLiteral("playing"); }
    void DrawVictoryScreen() override { log << QStringLiteral("victory"); }
    void DrawDefeatScreen() override { log << QStringLiteral("defeat"); }
    void RepaintField() override { log << QStringLiteral("repaint"); }

    QString AskPlayerName() override
    {
        // The entry keeps the timer's state at the moment of the question, which could not be told
        // afterwards.
        log << QStringLiteral("ask (timer %1)").arg(timer.Enabled() ? "on" : "off");
        return answer;
    }
    void LogPlayer(const QString &name) override { log << QStringLiteral("log player ") + name; }
    void LogVictory() override { log << QStringLiteral("log victory"); }
    void LogDefeat(int number) override { log << QStringLiteral("log defeat %1").arg(number); }

    // Declared before the timer that refers to it, so it is built first and destroyed last.
    QStringList log;
    FakeTimer timer;
    bool visible = true;
    QString answer;
};
