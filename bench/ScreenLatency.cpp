// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Latency to the screen: for the real program under its own Xvfb, the time
// from a tick to the X server holding the lit lane, and from a mouse press
// injected through XTest to the X server holding the red lane; without and
// with a compositing manager (xcompmgr), at 10 and 200 ms delays.
//
// The probe asks the Damage extension for an event whenever the X server
// changes the drawable that shows the field (the game window, or the root
// window that the compositor paints), and then reads one pixel of the bottom
// lane to see which colour arrived. The program keeps no timestamp of its
// ticks, so a tick is known only by what it draws: the lit lane appears at
// every second tick, and the spread of those arrivals around twice the delay
// is the tick error as the screen sees it, comparable with the in-process
// tick figures of part 1. The press is timed from the moment the probe sends
// it, so that figure is the whole way: X server, Qt's input, the game's
// verdict, the history line, the repaint and the X server again. The same
// presses once more with the results database recorded and with recording
// refused show whether the game's record holds the red lane back.

#include "ScreenLatency.h"

#include "TmpfsMount.h"
#include "XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#if MIGUNOK_BENCH_SCREEN
// Last: Xlib's macros (None, Bool, Status...) would clash with Qt's names.
#include "ScreenProbe.h"
#endif

namespace bench {

#if !MIGUNOK_BENCH_SCREEN

void runScreenLatency(const Options &, Report &report)
{
    report.Skip(
        QStringLiteral("7 screen"),
        QStringLiteral("built without libX11, libXdamage and libXtst (libx11-dev, libxdamage-dev, libxtst-dev)"));
}

#else

namespace {

const QString kPart = QStringLiteral("7 screen");

struct Setting
{
    int interval = 0;
    bool compositor = false;
    QString folder;       // the label of where the program's files are
    int slowFlushMs = 0;  // every fdatasync of the program delayed so long
};

QString settingLabel(const Setting &s)
{
    QString label = QStringLiteral("%1 ms, %2, files on %3")
                        .arg(s.interval)
                        .arg(s.compositor ? QStringLiteral("xcompmgr") : QStringLiteral("no compositor"), s.folder);
    if (s.slowFlushMs)
        label += QStringLiteral(", every fdatasync %1 ms slow (strace)").arg(s.slowFlushMs);
    return label;
}

QString figure(const Summary &s, const QString &what)
{
    return QStringLiteral("median %1, p99 %2, max %3 ms; %4 %5")
        .arg(Ms(s.Median), Ms(s.P99), Ms(s.Max))
        .arg(s.Count)
        .arg(what);
}

Verdict verdict(const Summary &s, double median, double p99)
{
    return s.Median <= median && s.P99 <= p99 ? Verdict::Met : Verdict::Missed;
}

// Lit lanes arriving on the screen, with no press: the arrival spread
// around twice the delay. Empty on a failure, with the reason in `error`.
std::vector<double> litArrivals(const ProgramOnScreen &program, PixelWatch &lane, int interval, int count, int &dropped,
                                QString &error)
{
    // Only against a hang: a busy machine may hold the probe or the program
    // back for a long while, which the figures show, but it is no failure.
    const int timeout = 60'000;
    const auto isBlue = [](unsigned long c) { return c == kBlue; };
    const auto isWhite = [](unsigned long c) { return c == kWhite; };
    Clock::time_point when, previous;
    std::vector<double> errors;
    dropped = 0;
    program.newGame();
    if (!lane.waitFor(isBlue, timeout, previous)) {
        error = QStringLiteral("F2 lit no lane");
        return {};
    }
    while (int(errors.size()) < count) {
        if (!lane.waitFor(isWhite, timeout, when) || !lane.waitFor(isBlue, timeout, when)) {
            error = QStringLiteral("the lane stopped blinking");
            return {};
        }
        // A whole lit phase can pass unseen when the probe is not scheduled.
        const double gap = MsBetween(previous, when);
        const int periods = std::max(1, int(std::lround(gap / (2.0 * interval))));
        dropped += periods - 1;
        errors.push_back(gap - 2.0 * interval * periods);
        previous = when;
    }
    return errors;
}

// Presses in the dark phase, each ending a game with a red lane: from the
// press sent to the red lane on the screen.
std::vector<double> pressesToRed(const ProgramOnScreen &program, PixelWatch &lane, int count, int &late, QString &error)
{
    const int timeout = 60'000;  // only against a hang, as above
    Clock::time_point when;
    std::vector<double> latencies;
    late = 0;
    for (int attempt = 0; int(latencies.size()) < count && attempt < 10 * count + 10; ++attempt) {
        program.newGame();
        // The first tick after F2 is dark, the second lit, the third dark again.
        if (!lane.waitFor([](unsigned long c) { return c == kBlue; }, timeout, when)
            || !lane.waitFor([](unsigned long c) { return c == kWhite; }, timeout, when)) {
            error = QStringLiteral("the lane did not blink after F2");
            return {};
        }
        const auto sent = program.press();
        const auto colour
            = lane.waitFor([](unsigned long c) { return c == kRed || c == kLime || c == kBlue; }, timeout, when);
        if (!colour) {
            error = QStringLiteral("the press changed nothing on the screen");
            return {};
        }
        // The lane lit again before the press was judged: a hit, not a sample.
        if (*colour != kRed) {
            ++late;
            continue;
        }
        latencies.push_back(MsBetween(sent, when));
    }
    // Every press coming too late is what a busy machine does to a 10 ms
    // dark phase: the figure says so and misses its goal; it is no failure.
    return latencies;
}

void measure(XServer &server, const QString &exe, const Setting &setting, bool ticks, const Options &options,
             Report &report, const QString &dir)
{
    const QString label = settingLabel(setting);
    ProgramOnScreen program;
    QString error;
    if (!program.start(server, exe, dir, setting.interval, error)) {
        report.Fail(kPart, label, error);
        return;
    }
    const std::unique_ptr<PixelWatch> lane = program.watchLane(setting.compositor);
    std::unique_ptr<SlowDiskFlushes> slowFlushes;
    if (setting.slowFlushMs) {
        slowFlushes = std::make_unique<SlowDiskFlushes>(program.pid(), setting.slowFlushMs);
        if (!slowFlushes->error().isEmpty()) {
            report.Skip(kPart, label + QStringLiteral(": ") + slowFlushes->error());
            return;
        }
    }
    if (ticks) {
        const int count = options.Quick ? 5 : (setting.interval <= 10 ? 300 : 60);
        int dropped = 0;
        const std::vector<double> errors = litArrivals(program, *lane, setting.interval, count, dropped, error);
        if (errors.empty()) {
            report.Fail(kPart, QStringLiteral("tick → lit lane, ") + label, error);
            return;
        }
        const Summary s = Summarize(errors);
        report.Add(kPart, QStringLiteral("tick → lit lane on the screen, arrival error, ") + label,
                   figure(s, QStringLiteral("lit lanes, %1 unseen").arg(dropped)), QStringLiteral("p99 ≤ 2 ms"),
                   s.P99 <= 2 ? Verdict::Met : Verdict::Missed);
    }
    const int count = options.Quick ? 3 : (setting.interval <= 10 ? 100 : 30);
    int late = 0;
    const std::vector<double> latencies = pressesToRed(program, *lane, count, late, error);
    if (!error.isEmpty()) {
        report.Fail(kPart, QStringLiteral("press → red lane, ") + label, error);
        return;
    }
    if (latencies.empty()) {
        report.Add(kPart, QStringLiteral("press (XTest) → red lane on the screen, ") + label,
                   QStringLiteral("no press landed in the dark phase (%1 came too late and hit)").arg(late),
                   QStringLiteral("median ≤ 1, p99 ≤ 2 ms"), Verdict::Missed);
        return;
    }
    const Summary s = Summarize(latencies);
    report.Add(kPart, QStringLiteral("press (XTest) → red lane on the screen, ") + label,
               figure(s, QStringLiteral("presses (%1 more came too late and hit)").arg(late)),
               QStringLiteral("median ≤ 1, p99 ≤ 2 ms"), verdict(s, 1, 2));
}

// The same presses with the results database recorded and with recording
// refused (a folder in the database's place, which the program leaves
// alone; it tells of the first game it could not record in a box, closed
// before the presses begin). Two
// programs, each on an X server of its own, are pressed in turn, so that a
// change in the machine's load falls on both alike.
void compareRecording(const Options &options, const std::vector<int> &intervals, Report &report)
{
    struct Side
    {
        bool refused = false;
        XServer server;
        QTemporaryDir dir;
        QString exe;
        ProgramOnScreen program;
        std::unique_ptr<PixelWatch> lane;
        std::vector<double> latencies;
        int late = 0;
    };
    const QString database = QStringLiteral("Результаты.sqlite");
    for (const int interval : intervals) {
        const QString label = QStringLiteral("%1 ms, no compositor, files on disk").arg(interval);
        std::array<Side, 2> sides;
        sides[1].refused = true;
        QString error;
        for (Side &side : sides) {
            if (!side.server.start()) {
                report.Fail(kPart, QStringLiteral("X server"), QStringLiteral("Xvfb or xev did not start"));
                return;
            }
            side.exe = copyExe(options.Exe, side.dir.path());
            if (side.exe.isEmpty() || (side.refused && !QDir(side.dir.path()).mkdir(database))) {
                report.Fail(kPart, QStringLiteral("results recorded or refused, ") + label,
                            QStringLiteral("could not lay out the program's folder"));
                return;
            }
            if (!side.program.start(side.server, side.exe, side.dir.path(), interval, error)) {
                report.Fail(kPart, QStringLiteral("results recorded or refused, ") + label, error);
                return;
            }
            side.lane = side.program.watchLane(false);
            // A game dropped by the next: not recorded, and told once.
            if (side.refused) {
                side.program.newGame();
                side.program.newGame();
                if (!side.program.closeBox(side.server)) {
                    report.Fail(kPart, QStringLiteral("results refused, ") + label,
                                QStringLiteral("no box told of the game not recorded"));
                    return;
                }
            }
        }
        const int count = options.Quick ? 3 : (interval <= 10 ? 100 : 30);
        for (int i = 0; i < count; ++i) {
            for (Side &side : sides) {
                int late = 0;
                const std::vector<double> one = pressesToRed(side.program, *side.lane, 1, late, error);
                if (!error.isEmpty()) {
                    report.Fail(
                        kPart,
                        QStringLiteral("results %1, ")
                                .arg(side.refused ? QStringLiteral("refused") : QStringLiteral("recorded"))
                            + label,
                        QStringLiteral("%1 (press %2; the program %3)")
                            .arg(error)
                            .arg(i + 1)
                            .arg(side.program.running() ? QStringLiteral("still runs") : QStringLiteral("has ended")));
                    return;
                }
                side.latencies.insert(side.latencies.end(), one.begin(), one.end());
                side.late += late;
            }
        }
        // What each row claims: every lost game in the database on one side,
        // and on the other the folder still there, empty.
        QString recordedNote;
        qsizetype lost = 0;
        waitUntil(kHangMs, [&] {
            const QList<QStringList> games = exportedRows(sides[0].exe, QStringLiteral("games"), error);
            lost = std::count_if(games.begin(), games.end(),
                                 [](const QStringList &game) { return game.value(6) == u"lost"; });
            return error.isEmpty() && lost >= qsizetype(sides[0].latencies.size());
        });
        if (!error.isEmpty() || lost < qsizetype(sides[0].latencies.size())) {
            report.Fail(kPart, QStringLiteral("results recorded, ") + label,
                        error.isEmpty() ? QStringLiteral("%1 lost games in the database, %2 played")
                                              .arg(lost)
                                              .arg(sides[0].latencies.size())
                                        : error);
            return;
        }
        const QFileInfo refusedDatabase(sides[1].dir.filePath(database));
        if (!refusedDatabase.isDir() || !QDir(refusedDatabase.filePath()).isEmpty() || !sides[1].program.running()) {
            report.Fail(kPart, QStringLiteral("results refused, ") + label,
                        QStringLiteral("the folder in the database's place was not left alone"));
            return;
        }
        const QString recordedLabel = QStringLiteral("results recorded (%1 lost games in the database)").arg(lost);
        const QString refusedLabel = QStringLiteral("results refused (a folder in the database's place)");
        Summary summaries[2];
        for (int i = 0; i < 2; ++i) {
            summaries[i] = Summarize(sides[i].latencies);
            report.Add(
                kPart,
                QStringLiteral("press (XTest) → red lane on the screen, %1, %2, in turn with the %3")
                    .arg(label, i ? refusedLabel : recordedLabel,
                         i ? QStringLiteral("recorded") : QStringLiteral("refused")),
                figure(summaries[i], QStringLiteral("presses (%1 more came too late and hit)").arg(sides[i].late)),
                QStringLiteral("median ≤ 1, p99 ≤ 2 ms"), verdict(summaries[i], 1, 2));
        }
        report.Add(kPart, QStringLiteral("press → red lane, recorded minus refused, %1").arg(label),
                   QStringLiteral("median %1, p99 %2 ms")
                       .arg(Ms(summaries[0].Median - summaries[1].Median), Ms(summaries[0].P99 - summaries[1].P99)));
    }
}

}  // namespace

void runScreenLatency(const Options &options, Report &report)
{
    if (!canStartProgram(options, report, kPart, QStringLiteral("latency to the screen")))
        return;
    const bool haveCompositor = !findTool("xcompmgr").isEmpty();
    if (!haveCompositor)
        report.Skip(kPart, QStringLiteral("xcompmgr is not installed: no figures with a compositor"));

    // Each setting starts the program anew; the quick run takes one delay.
    const std::vector<int> intervals = options.Quick ? std::vector<int> {200} : std::vector<int> {10, 200};
    for (const bool compositor : {false, true}) {
        if (compositor && !haveCompositor)
            continue;
        XServer server;
        if (!server.start()) {
            report.Fail(kPart, QStringLiteral("X server"), QStringLiteral("Xvfb or xev did not start"));
            return;
        }
        QProcess manager;
        if (compositor) {
            manager.setProcessEnvironment(server.environment());
            manager.setStandardOutputFile(QProcess::nullDevice());
            manager.setStandardErrorFile(QProcess::nullDevice());
            manager.start(findTool("xcompmgr"), {});
            if (!manager.waitForStarted(kHangMs)) {
                report.Fail(kPart, QStringLiteral("xcompmgr"), QStringLiteral("did not start"));
                continue;
            }
            QThread::msleep(500);
        }
        for (const int interval : intervals) {
            QTemporaryDir dir;
            const QString exe = copyExe(options.Exe, dir.path());
            if (exe.isEmpty()) {
                report.Fail(kPart, QStringLiteral("start-up"), QStringLiteral("could not copy the executable"));
                return;
            }
            measure(server, exe, {interval, compositor, QStringLiteral("disk")}, true, options, report, dir.path());
        }
        // The same presses with every disk flush of the program slow: the
        // red lane must not wait for the history line.
        for (const int interval : intervals) {
            if (compositor)
                break;
            QTemporaryDir dir;
            const QString exe = copyExe(options.Exe, dir.path());
            measure(server, exe, {interval, false, QStringLiteral("disk"), options.Quick ? 50 : 500}, false, options,
                    report, dir.path());
        }
        if (compositor) {
            manager.kill();
            manager.waitForFinished(3000);
            continue;
        }
        // The same presses with the history on a tmpfs, where the line costs
        // no disk flush: the difference is what the log write holds back.
        QTemporaryDir mountDir;
        TmpfsMount tmpfs(mountDir.path(), "size=" + QByteArray::number(QFileInfo(options.Exe).size() + (4 << 20)));
        if (!tmpfs.Mounted()) {
            report.Skip(kPart,
                        QStringLiteral("presses with the files on tmpfs: cannot mount a tmpfs here (needs root)"));
            continue;
        }
        for (const int interval : intervals) {
            const QString exe = copyExe(options.Exe, mountDir.path());
            measure(server, exe, {interval, false, QStringLiteral("tmpfs")}, false, options, report, mountDir.path());
            QFile::remove(exe);
            QFile::remove(mountDir.path() + QStringLiteral("/История.txt"));
        }
    }
    compareRecording(options, intervals, report);
}

#endif

}  // namespace bench
