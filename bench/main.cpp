// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Timing and footprint of the game, printed as one table. Not a test: no
// figure here fails a build; a part fails only when it could not measure.
//
//   migunok_bench [--quick] [--smoke] [--exe PATH] [--part N]...
//
// --part runs only the parts named (by their number), for a quicker look.
// --smoke is --quick for ctest: a part asked for that measured nothing at all
// fails the run, and one that skipped a row (no root for a mount, no sparse
// terabyte here) ends it with status 77, which ctest reports as skipped.

#include "Report.h"
#include "ScreenLatency.h"

#include <QApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

QString Machine()
{
    QString model = QStringLiteral("unknown CPU");
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    QString load;
    if (loadavg.open(QIODevice::ReadOnly))
        load = QString::fromUtf8(loadavg.readAll()).section(u' ', 0, 2);
    return QStringLiteral("Machine: nproc %1, %2, load average at start %3")
        .arg(QThread::idealThreadCount())
        .arg(model, load);
}

}  // namespace

namespace bench {
// StoreWaits.cpp
void RunStoreWaits(const Options &options, Report &report);
}  // namespace bench

int main(int argc, char **argv)
{
    if (bench::IsWindowMemoryChild(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return bench::RunWindowMemoryChild(QString::fromLocal8Bit(argv[2]));
    }
    bench::Options options;
    QStringList parts;
    bool smoke = false;
    options.Exe = QStringLiteral(MIGUNOK_EXE);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            options.Quick = true;
        } else if (std::strcmp(argv[i], "--smoke") == 0) {
            options.Quick = true;
            smoke = true;
        } else if (std::strcmp(argv[i], "--exe") == 0 && i + 1 < argc) {
            options.Exe = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc) {
            parts << QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--smoke] [--exe PATH] [--part N]...\n", argv[0]);
            return 2;
        }
    }
    // The in-process parts need no display; the real program gets its own.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);

    bench::Report report;
    report.Note(Machine());
    QStringList ran;
    const auto step = [&](const char *what, auto run) {
        const QStringList numbers = QString::fromLatin1(what).section(u' ', 0, 0).split(u',');
        if (!parts.isEmpty()
            && std::none_of(parts.begin(), parts.end(), [&](const QString &part) { return numbers.contains(part); }))
            return;
        std::fprintf(stderr, "bench: %s...\n", what);
        run(options, report);
        ran << numbers;
    };
    step("1 tick fidelity", bench::RunTicks);
    step("2 press to verdict", bench::RunPresses);
    step("3 drawing", bench::RunDrawing);
    step("5 file work", bench::RunFiles);
    step("5 store waits", bench::RunStoreWaits);
    step("4,6 the real program under Xvfb", bench::RunRealProgram);
    step("7 latency to the screen", bench::runScreenLatency);
    step("8 stalls of the window while the files are slow", bench::RunStalls);
    step("9 results database", bench::RunResults);
    step("10 reaction times as recorded", bench::runReactionTimes);
    for (const QString &part : std::as_const(parts)) {
        if (!ran.contains(part))
            report.Fail(part, QStringLiteral("part"), QStringLiteral("there is no such part"));
    }
    if (smoke) {
        ran.removeDuplicates();
        for (const QString &part : std::as_const(ran)) {
            if (!report.Measured(part))
                report.Fail(part, QStringLiteral("part"), QStringLiteral("measured nothing"));
        }
    }
    report.Print();
    if (report.AnyFailed())
        return 1;
    return smoke && report.AnySkipped() ? 77 : 0;
}
