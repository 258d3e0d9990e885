// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The timer's interval rules in a real event loop. The machine is shared and
// noisy, so every check compares the tick with reference timers started at
// the same moment (timers due together fire in the order they fall due)
// rather than with an absolute time.

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// What happened, in order: "tick" for the timer, names of reference timers.
class Recorder
{
public:
    void Mark(const QString &what) { events << what; }
    QStringList events;
};

QTimer *Reference(QObject *owner, int ms, Recorder &recorder, const QString &name)
{
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [&recorder, name] { recorder.Mark(name); });
    timer->start(ms);
    return timer;
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Scenario
{
    const char *name;
    int interval;
    bool enabled;
    std::function<void(Timer &)> action;  // done 300 ms after the start
    // Reference timers started with the action: the first tick must come
    // after `notBefore` (0: no bound) and before `before` milliseconds.
    int notBefore;
    int before;
};

void PrintTo(const Scenario &s, std::ostream *os)
{
    *os << s.name;
}

class TimerRule : public ::testing::TestWithParam<Scenario>
{ };

TEST_P(TimerRule, FirstTickAfterTheActionFallsInItsWindow)
{
    const Scenario &s = GetParam();
    QObject owner;
    Recorder recorder;
    Timer timer(&owner, s.interval, s.enabled);
    QObject::connect(&timer, &Timer::timeout, &owner, [&recorder] { recorder.Mark("tick"); });

    QTimer::singleShot(300, Qt::PreciseTimer, &owner, [&] {
        recorder.Mark("action");
        s.action(timer);
        if (s.notBefore > 0)
            Reference(&owner, s.notBefore, recorder, "not before");
        Reference(&owner, s.before, recorder, "before");
    });
    RunFor(300 + s.before + 400);

    const QStringList events = recorder.events;
    ASSERT_EQ(events.value(0), "action") << "the timer ticked before the action: the machine is too slow "
                                         << events.join(", ").toStdString();
    const int tick = events.indexOf("tick");
    ASSERT_GE(tick, 0) << "no tick at all: " << events.join(", ").toStdString();
    EXPECT_LT(tick, events.indexOf("before")) << events.join(", ").toStdString();
    if (s.notBefore > 0) {
        EXPECT_GT(tick, events.indexOf("not before")) << events.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TimerRule,
    ::testing::Values(
        // Kept schedule: 300 ms after the action; a restart would give 600.
        Scenario {"SameIntervalKeepsTheSchedule", 600, true, [](Timer &t) { t.setInterval(600); }, 0, 450},
        Scenario {"EnablingAnEnabledTimerKeepsTheSchedule", 600, true, [](Timer &t) { t.setEnabled(true); }, 0, 450},
        // A new value counts from the action: 900 ms, where the old schedule
        // would tick after 300 and a count from the start after 600.
        Scenario {"NewIntervalRestartsFromTheAssignment", 600, true, [](Timer &t) { t.setInterval(900); }, 750, 1300},
        // 500 ms from the action: not 200 (counted from the start), not 600
        // (the old schedule).
        Scenario {"ShorterIntervalRestartsFromTheAssignment", 900, true, [](Timer &t) { t.setInterval(500); }, 350,
                  560},
        // Off and on again, as the name prompt does: a fresh 600 ms.
        Scenario {"DisableThenEnableStartsAFreshCountdown", 600, true,
                  [](Timer &t) {
                      t.setEnabled(false);
                      t.setEnabled(true);
                  },
                  450, 1000},
        Scenario {"EnablingADisabledTimerStartsAFreshCountdown", 600, false, [](Timer &t) { t.setEnabled(true); }, 450,
                  1000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TimerRule, ZeroOrNegativeIntervalNeverTicksThoughEnabled)
{
    for (int interval : {0, -5}) {
        QObject owner;
        int ticks = 0;
        Timer timer(&owner, 100, true);
        QObject::connect(&timer, &Timer::timeout, &owner, [&ticks] { ++ticks; });
        timer.setInterval(interval);
        RunFor(500);
        EXPECT_EQ(ticks, 0) << "interval " << interval;
        EXPECT_TRUE(timer.isEnabled());
        EXPECT_FALSE(timer.isCounting());

        // A positive interval afterwards brings the ticks back.
        timer.setInterval(50);
        RunFor(400);
        EXPECT_GT(ticks, 0) << "after interval " << interval;
    }
}

TEST(TimerRule, DisabledTimerDoesNotTickAndKeepsItsInterval)
{
    QObject owner;
    int ticks = 0;
    Timer timer(&owner, 50, true);
    QObject::connect(&timer, &Timer::timeout, &owner, [&ticks] { ++ticks; });
    timer.setEnabled(false);
    timer.setInterval(60);
    RunFor(400);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(timer.interval(), 60);
    EXPECT_FALSE(timer.isCounting());
}

TEST(TimerRule, KeepsTickingAtItsInterval)
{
    QObject owner;
    Recorder recorder;
    Timer timer(&owner, 100, true);
    QObject::connect(&timer, &Timer::timeout, &owner, [&recorder] { recorder.Mark("tick"); });
    // A plain repeating timer of the same interval and type, started with it:
    // it falls due with the timer every time, so on a slow machine both are
    // late together, and between two of its timeouts the timer ticks once.
    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);
    QObject::connect(&reference, &QTimer::timeout, &owner, [&recorder] { recorder.Mark("reference"); });
    reference.start(100);
    RunFor(1050);

    const QString events = recorder.events.join(' ');
    EXPECT_GE(recorder.events.count("tick"), 2) << events.toStdString();
    EXPECT_FALSE(events.contains("tick tick")) << events.toStdString();
    EXPECT_LE(std::abs(recorder.events.count("tick") - recorder.events.count("reference")), 1) << events.toStdString();
}

}  // namespace
