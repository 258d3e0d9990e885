// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reaction times the program records, held against the true ones seen
// from outside. The real program runs under its own Xvfb with a slow
// starting delay; the probe waits until the X server holds the lit lane
// (the Damage event that brought its colour), sends a click through XTest a
// chosen time after that, and notes the true interval: click sent minus lit
// lane seen. Each game climbs three lanes so, and on the top one waits for
// the dark phase instead and clicks into it, timed from the dark lane seen.
// At the end the program's own `--export-results presses` gives what it
// recorded, press by press in the same order.
//
// Both ends of the true interval are where a player meets the program (the
// screen and the input), so the recorded time can only be longer by the way
// in (X server and Qt's input) and the way out (the paint to the X server);
// the dark clicks' press → red lane time on the screen, measured here too,
// is that round trip and so bounds the error. (A hit is painted green only
// at the next tick, so the lit clicks show no such time.)

#include "ScreenLatency.h"

#include "XServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#if MIGUNOK_BENCH_SCREEN
// Last: Xlib's macros (None, Bool, Status...) would clash with Qt's names.
#include "ScreenProbe.h"
#endif

namespace bench {

#if !MIGUNOK_BENCH_SCREEN

void runReactionTimes(const Options &, Report &report)
{
    report.Skip(
        QStringLiteral("10 reaction"),
        QStringLiteral("built without libX11, libXdamage and libXtst (libx11-dev, libxdamage-dev, libxtst-dev)"));
}

#else

namespace {

const QString kPart = QStringLiteral("10 reaction");

// Slow enough that the last lane of a game, after three speed-ups of at most
// 19 ms, is still lit for over 240 ms: a click 150 ms after the lit lane was
// seen lands in the lit phase even when the probe is late by tens of ms.
constexpr int kStartDelayMs = 300;
constexpr int kLanes = 4;

struct SentPress
{
    int lane = 0;         // counted from the top, as the export counts
    bool lit = true;      // the phase the click was aimed at
    bool asAimed = true;  // the lane took the colour of that phase's verdict
    double trueMs = 0;    // click sent minus the phase seen on the screen
    double screenMs = 0;  // click sent to the red lane on the screen (a dark click)
};

// How long after the phase was seen a click is sent: spread evenly over a run.
constexpr int kFirstClickMs = 20;
constexpr int kLastClickMs = 150;
int aimedDelayMs(int press)
{
    return kFirstClickMs + (press * 37) % (kLastClickMs - kFirstClickMs + 1);
}

// One game: three lit lanes clicked, then the top lane's dark phase. False
// with the reason in `error` when the screen stopped showing the game.
bool playGame(const ProgramOnScreen &program, PixelWatch &lane, std::vector<SentPress> &sent, QString &error)
{
    const auto is = [](unsigned long colour) { return [colour](unsigned long c) { return c == colour; }; };
    program.newGame();
    for (int index = kLanes - 1; index >= 0; --index) {
        SentPress press;
        press.lane = index + 1;
        press.lit = index > 0;
        program.watchLaneOf(lane, index);
        Clock::time_point seen, shown;
        if (!lane.waitFor(is(kBlue), kHangMs, seen) || (!press.lit && !lane.waitFor(is(kWhite), kHangMs, seen))) {
            error = QStringLiteral("lane %1 did not blink").arg(press.lane);
            return false;
        }
        std::this_thread::sleep_until(seen + std::chrono::milliseconds(aimedDelayMs(int(sent.size()))));
        const auto at = program.press();
        // A miss paints the red lane within the click; a hit's green comes
        // with the next tick.
        const auto verdict = lane.waitFor([](unsigned long c) { return c == kLime || c == kRed; }, kHangMs, shown);
        if (!verdict) {
            error = QStringLiteral("the click on lane %1 changed nothing on the screen").arg(press.lane);
            return false;
        }
        press.trueMs = MsBetween(seen, at);
        press.screenMs = MsBetween(at, shown);
        press.asAimed = *verdict == (press.lit ? kLime : kRed);
        sent.push_back(press);
        // A click judged otherwise than aimed (the probe so late that the
        // phase had turned) ends or breaks the game: the next one starts.
        if (!press.asAimed)
            return true;
    }
    return true;
}

// The signed error's median and spread, and in `p99Size` the p99 of its size.
QString errorFigure(const std::vector<double> &errors, double &p99Size)
{
    std::vector<double> sizes;
    for (const double e : errors)
        sizes.push_back(std::abs(e));
    const Summary s = Summarize(errors);
    const Summary size = Summarize(sizes);
    const auto [low, high] = std::minmax_element(errors.begin(), errors.end());
    p99Size = size.P99;
    return QStringLiteral("error median %1, p99 of |error| %2 ms (from %3 to %4 ms); %5 presses")
        .arg(Ms(s.Median), Ms(size.P99), Ms(*low), Ms(*high))
        .arg(s.Count);
}

}  // namespace

void runReactionTimes(const Options &options, Report &report)
{
    if (!canStartProgram(options, report, kPart, QStringLiteral("the reaction times")))
        return;
    XServer server;
    if (!server.start()) {
        report.Fail(kPart, QStringLiteral("X server"), QStringLiteral("Xvfb or xev did not start"));
        return;
    }
    QTemporaryDir dir;
    const QString exe = copyExe(options.Exe, dir.path());
    const QString what = QStringLiteral("%1 lanes from %2 ms").arg(kLanes).arg(kStartDelayMs);
    QString error;
    ProgramOnScreen program;
    if (exe.isEmpty() || !program.start(server, exe, dir.path(), kStartDelayMs, error)) {
        report.Fail(kPart, what, exe.isEmpty() ? QStringLiteral("could not copy the executable") : error);
        return;
    }
    const std::unique_ptr<PixelWatch> lane = program.watchLane(false);

    const int games = options.Quick ? 1 : 40;
    std::vector<SentPress> sent;
    for (int game = 0; game < games; ++game) {
        if (!playGame(program, *lane, sent, error)) {
            report.Fail(kPart, what, error);
            return;
        }
    }
    // Every game ended with its last click (won or lost), so each is recorded.
    // The file thread records each game when it ends: wait for the last.
    QList<QStringList> rows;
    waitUntil(kHangMs, [&] {
        rows = exportedRows(exe, QStringLiteral("presses"), error);
        return error.isEmpty() && rows.size() >= qsizetype(sent.size());
    });
    if (!error.isEmpty() || rows.size() != qsizetype(sent.size())) {
        report.Fail(kPart, what,
                    error.isEmpty() ? QStringLiteral("%1 presses recorded, %2 sent").arg(rows.size()).arg(sent.size())
                                    : error);
        return;
    }
    // Games and presses are numbered in the order they were played.
    std::sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
        return std::pair(a.value(0).toLongLong(), a.value(1).toLongLong())
            < std::pair(b.value(0).toLongLong(), b.value(1).toLongLong());
    });
    std::vector<double> litErrors, darkErrors, screen;
    int otherwise = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        const QStringList &row = rows[qsizetype(i)];
        const SentPress &press = sent[i];
        bool ok = false;
        const double recorded = row.value(5).toDouble(&ok);
        const bool lit = row.value(4) == u"lit";
        if (!ok || row.value(2).toInt() != press.lane || (press.asAimed && lit != press.lit)) {
            report.Fail(kPart, what,
                        QStringLiteral("press %1 as recorded (%2) is not the one sent (lane %3, %4)")
                            .arg(i + 1)
                            .arg(row.join(u','))
                            .arg(press.lane)
                            .arg(press.lit ? QStringLiteral("lit") : QStringLiteral("dark")));
            return;
        }
        if (!press.asAimed) {
            ++otherwise;
            continue;
        }
        (press.lit ? litErrors : darkErrors).push_back(recorded - press.trueMs);
        if (!press.lit)
            screen.push_back(press.screenMs);
    }
    const QString spread
        = QStringLiteral("clicked %1–%2 ms after the phase was seen").arg(kFirstClickMs).arg(kLastClickMs);
    const QString goal = QStringLiteral("p99 |error| ≤ 2 ms");
    const auto addErrors = [&](const QString &measure, const std::vector<double> &errors) {
        // Every click of a kind overtaken by its phase is what a busy machine
        // does to the probe: the row says so and misses; it is no failure.
        if (errors.empty()) {
            report.Add(kPart, measure, QStringLiteral("no click landed in the phase it was aimed at"), goal,
                       Verdict::Missed);
            return;
        }
        double p99Size = 0;
        const QString figure = errorFigure(errors, p99Size);
        report.AddGoal(kPart, measure, figure, p99Size, 2.0, goal);
    };
    addErrors(QStringLiteral("reaction time recorded − true, lit lane (%1, %2; %3 clicks judged otherwise than aimed "
                             "left out)")
                  .arg(what, spread)
                  .arg(otherwise),
              litErrors);
    addErrors(QStringLiteral("reaction time recorded − true, dark lane (the top one, %1)").arg(spread), darkErrors);
    if (screen.empty())
        return;
    const Summary s = Summarize(screen);
    report.Add(kPart,
               QStringLiteral("reference: the same dark clicks, press (XTest) → red lane on the screen (the way in "
                              "and out that the error can hold)"),
               QStringLiteral("median %1, p99 %2, max %3 ms; %4 presses")
                   .arg(Ms(s.Median), Ms(s.P99), Ms(s.Max))
                   .arg(s.Count));
}

#endif

}  // namespace bench
