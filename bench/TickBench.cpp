// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How closely the game's timer keeps the delay it was given, in a running
// event loop, next to a plain QTimer of the default (coarse) kind running in
// the same loop at the same time.

#include "Report.h"

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace bench {
namespace {

struct Series
{
    int Requested = 0;
    std::vector<Clock::time_point> Stamps;
    std::vector<double> Errors() const
    {
        std::vector<double> errors;
        for (size_t i = 1; i < Stamps.size(); ++i)
            errors.push_back(MsBetween(Stamps[i - 1], Stamps[i]) - Requested);
        return errors;
    }
    int Drops() const
    {
        int drops = 0;
        for (double e : Errors())
            drops += e + Requested >= 2.0 * Requested;
        return drops;
    }
};

}  // namespace

void RunTicks(const Options &options, Report &report)
{
    const QString part = QStringLiteral("1 tick");
    const int ticks = options.Quick ? 10 : 300;
    const int intervals[] = {10, 50, 200};

    // All six timers run at once: the longest series sets the wall time, and
    // both kinds see the same machine at the same moments.
    QEventLoop loop;
    std::vector<std::unique_ptr<Series>> precise, coarse;
    std::vector<std::unique_ptr<QObject>> owners;
    int running = 0;
    auto record = [&](Series &s, auto stop) {
        s.Stamps.push_back(Clock::now());
        if (int(s.Stamps.size()) == ticks + 1) {
            stop();
            if (--running == 0)
                loop.quit();
        }
    };
    for (int ms : intervals) {
        precise.push_back(std::make_unique<Series>());
        coarse.push_back(std::make_unique<Series>());
        Series &p = *precise.back();
        Series &c = *coarse.back();
        p.Requested = c.Requested = ms;

        auto *timer = new Timer(nullptr, ms, false);
        owners.emplace_back(timer);
        QObject::connect(timer, &Timer::timeout,
                         [&record, &p, timer] { record(p, [timer] { timer->setEnabled(false); }); });
        auto *plain = new QTimer;
        owners.emplace_back(plain);
        QObject::connect(plain, &QTimer::timeout, [&record, &c, plain] { record(c, [plain] { plain->stop(); }); });

        running += 2;
        timer->setEnabled(true);
        plain->start(ms);
    }
    QTimer::singleShot(3 * 200 * (ticks + 1) + kHangMs, &loop, [&] {
        report.Fail(part, QStringLiteral("ticks"), QStringLiteral("the timers did not finish in time"));
        loop.quit();
    });
    loop.exec();

    for (size_t i = 0; i < precise.size(); ++i) {
        const Series &p = *precise[i];
        const Series &c = *coarse[i];
        const Summary sp = Summarize(p.Errors());
        const Summary sc = Summarize(c.Errors());
        const QString at = QStringLiteral("%1 ms").arg(p.Requested);
        const QString figure = QStringLiteral("median %1, p99 %2, max %3 ms; %4 dropped of %5")
                                   .arg(Ms(sp.Median), Ms(sp.P99), Ms(sp.Max))
                                   .arg(p.Drops())
                                   .arg(sp.Count);
        if (p.Requested == 10) {
            const bool met = sp.Median <= 0.5 && sp.P99 <= 2.0 && p.Drops() == 0;
            report.Add(part, QStringLiteral("Timer (precise) error at ") + at, figure,
                       QStringLiteral("median ≤ 0.5, p99 ≤ 2 ms, no drop"), met ? Verdict::Met : Verdict::Missed);
        } else {
            report.Add(part, QStringLiteral("Timer (precise) error at ") + at, figure);
        }
        report.Add(part, QStringLiteral("plain QTimer (coarse) error at ") + at,
                   QStringLiteral("median %1, p99 %2, max %3 ms; %4 dropped of %5")
                       .arg(Ms(sc.Median), Ms(sc.P99), Ms(sc.Max))
                       .arg(c.Drops())
                       .arg(sc.Count));
        // A p99 error of a few microseconds would make the ratio explode, so
        // the ratio is taken of errors no smaller than 1 µs.
        const double ratio = std::max(sc.P99, 0.001) / std::max(sp.P99, 0.001);
        report.Add(part, QStringLiteral("p99 error coarse / precise at ") + at,
                   QStringLiteral("%1×").arg(Ms(ratio, 1)));
    }
}

}  // namespace bench
