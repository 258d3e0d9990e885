// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results database: recording one game, the figures the results window
// asks for first over a large database, its size per game, and taking in
// the history log. All of it on a thread of its own, as on the file thread.

#include "Report.h"

#include "dialogs/ResultsWindow.h"
#include "files/FileWorker.h"
#include "files/LockedFolder.h"
#include "platform/TextCodec.h"
#include "results/HistoryImport.h"
#include "results/ResultsDatabase.h"
#include "results/ResultsFile.h"
#include "results/ResultsSummary.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

namespace bench {
namespace {

constexpr int kPressesPerGame = 10;

GameRecord GameNumber(int n)
{
    GameRecord game;
    game.player = QStringLiteral("Игрок %1").arg(n % 50);
    game.started = QDateTime::currentDateTime().addSecs(-n);
    game.lanes = 4 + n % 9;
    game.startDelayMs = n % 7 == 0 ? 0 : 10 + n % 491;
    game.outcome = n % 3 == 0 ? GameOutcome::Won : GameOutcome::Lost;
    game.lanesClimbed = n % 12;
    game.lostLane = game.outcome == GameOutcome::Lost ? std::optional<int>(1 + n % 12) : std::nullopt;
    game.durationMs = 1000 + n % 5000;
    for (int i = 0; i < kPressesPerGame; ++i)
        game.presses.append({1 + i % 12, 10 + (n + i) % 491,
                             i == kPressesPerGame - 1 ? PressPhase::Dark : PressPhase::Lit,
                             150'000 + (n * 7919 + i * 104'729) % 250'000});
    return game;
}

qint64 FilesSize(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

QByteArray LogOfSize(qint64 bytes)
{
    const QByteArray player = encodeCp1251(u"Игрок :> 15.12.2025 20:47:00\r\n");
    const QByteArray settings = encodeCp1251(u"   Параметры: count = 5; interval = 120\r\n");
    const QByteArray won = encodeCp1251(u"   Победа!\r\n");
    const QByteArray lost = encodeCp1251(u"   Поражение! 3 полоса сверху.\r\n");
    const QByteArray block = player + settings + lost + won + lost;
    QByteArray text;
    text.reserve(bytes + block.size());
    while (text.size() < bytes)
        text += block;
    return text;
}

const QString kPart = QStringLiteral("9 results");

// Fills the results database in `folder` and measures it on this thread;
// false where there is no database to open the window on.
bool Measure(const Options &options, const QString &folder, Report &report)
{
    const QString &part = kPart;
    const int games = options.Quick ? 2'000 : 100'000;
    const int timedRecords = options.Quick ? 50 : 300;

    ResultsDatabase db;
    if (!db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadWrite)) {
        report.Fail(part, QStringLiteral("database"), QStringLiteral("could not be made"));
        return false;
    }
    // One game as the game window records it: its own transaction, synced.
    std::vector<double> records;
    for (int n = 0; n < timedRecords; ++n) {
        const auto start = Clock::now();
        if (!db.record(GameNumber(n))) {
            report.Fail(part, QStringLiteral("record a game"), QStringLiteral("failed"));
            return false;
        }
        records.push_back(MsSince(start));
    }
    const Summary record = Summarize(records);
    report.Add(part, QStringLiteral("record a game of %1 presses, on the file thread").arg(kPressesPerGame),
               QStringLiteral("median %1 ms, p99 %2 ms").arg(record.Median, 0, 'f', 2).arg(record.P99, 0, 'f', 2),
               QStringLiteral("off the window's thread: no goal of its own"));

    // The rest in large transactions, as only a benchmark fills it.
    for (int n = timedRecords; n < games;) {
        const int upTo = std::min(games, n + 5'000);
        const FileResult filled = db.inTransaction([&]() -> FileResult {
            for (; n < upTo; ++n)
                if (const FileResult inserted = db.insertGame(GameNumber(n)); !inserted)
                    return inserted;
            return {};
        });
        if (!filled) {
            report.Fail(part, QStringLiteral("fill the database"), QStringLiteral("failed"));
            return false;
        }
    }
    report.Add(part, QStringLiteral("size per game of %1 presses").arg(kPressesPerGame),
               QStringLiteral("%1 bytes (%2 games, %3 MB with its log)")
                   .arg(FilesSize(db.path()) / games)
                   .arg(games)
                   .arg(FilesSize(db.path()) >> 20));

    // What the results window asks the file thread for first: every
    // player's figures, the personal bests and the newest games. Beside it,
    // one pass over every press.
    std::vector<double> views;
    for (int i = 0; i < 3; ++i) {
        ResultsOverview overview;
        const auto start = Clock::now();
        if (!ResultsSummary::overview(db, ResultsWindow::kNewestGames, overview)) {
            report.Fail(part, QStringLiteral("overview"), QStringLiteral("failed"));
            return false;
        }
        views.push_back(MsSince(start));
    }
    qint64 presses = 0;
    const auto scanStart = Clock::now();
    db.forEachPress([&presses](const StoredPress &) { ++presses; });
    const double scan = MsSince(scanStart);
    const Summary view = Summarize(views);
    report.Add(part,
               QStringLiteral("the figures over %1 games, %2 presses, on the file thread").arg(games).arg(presses),
               QStringLiteral("median %1 ms (reading every press once: %2 ms)")
                   .arg(view.Median, 0, 'f', 1)
                   .arg(scan, 0, 'f', 1),
               QStringLiteral("part of the window's first view"));
    db.close();

    // Taking in a history log, beside reading the same file.
    const qint64 logBytes = options.Quick ? (4 << 20) : (100 << 20);
    const QString logName = QStringLiteral("История.txt");
    {
        QFile log(folder + u'/' + logName);
        if (!log.open(QIODevice::WriteOnly) || log.write(LogOfSize(logBytes)) < logBytes) {
            report.Fail(part, QStringLiteral("import"), QStringLiteral("no log written"));
            return true;
        }
    }
    const auto readStart = Clock::now();
    {
        QFile log(folder + u'/' + logName);
        if (log.open(QIODevice::ReadOnly))
            while (!log.read(1 << 20).isEmpty()) { }
    }
    const double readMs = MsSince(readStart);
    ResultsDatabase imported;
    const FilePlace logPlace {folder, logName};
    bool importing = false;
    const auto importStart = Clock::now();
    FileResult result = HistoryImport::begin(imported, folder, QStringLiteral("import.sqlite"), logPlace, importing);
    HistoryImport::Progress progress;
    while (result && importing && !progress.done)
        result = HistoryImport::step(imported, logPlace, progress);
    const double importMs = MsSince(importStart);
    if (!result || !progress.done) {
        report.Fail(part, QStringLiteral("import"), QStringLiteral("did not finish"));
        return true;
    }
    const double mb = double(logBytes) / (1 << 20);
    report.Add(part, QStringLiteral("take in a %1 MB history log").arg(logBytes >> 20),
               QStringLiteral("%1 MB/s (reading it alone: %2 MB/s)")
                   .arg(mb / (importMs / 1000), 0, 'f', 1)
                   .arg(mb / (readMs / 1000), 0, 'f', 0),
               QStringLiteral("no goal: once per player"));
    imported.close();
    QFile::remove(folder + u'/' + logName);
    return true;
}

// The results window opened over that database, on this (the GUI) thread,
// as the player opens it: from open() until the figures and the chosen
// player's plot are shown and painted. The first opening includes opening
// the database.
void MeasureWindow(const QString &folder, int games, Report &report)
{
    FileWorker worker;
    ResultsFile results(worker);
    results.setFolder(folder);
    std::vector<double> views;
    for (int i = 0; i < 3; ++i) {
        ResultsWindow window(results);
        QEventLoop loop;
        bool shown = false;
        QObject::connect(&window, &ResultsWindow::loaded, &loop, [&] {
            shown = true;
            loop.quit();
        });
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        window.open();
        loop.exec();
        if (!shown) {
            report.Fail(kPart, QStringLiteral("the results window's first view"), QStringLiteral("never came"));
            return;
        }
        window.repaint();
        views.push_back(double(clock.nsecsElapsed()) / 1e6);
        window.close();
    }
    const Summary view = Summarize(views);
    report.AddGoal(
        kPart, QStringLiteral("the results window's first full view over %1 games").arg(games),
        QStringLiteral("median %1 ms, first %2 ms").arg(view.Median, 0, 'f', 1).arg(views.front(), 0, 'f', 1),
        view.Median, 200, QStringLiteral("<= 200 ms (100,000 games)"));
}

}  // namespace

void RunResults(const Options &options, Report &report)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        report.Fail(kPart, QStringLiteral("database"), QStringLiteral("no temporary folder"));
        return;
    }
    // Off the thread the application object lives on, as the file thread is.
    bool filled = false;
    std::thread worker([&] { filled = Measure(options, dir.path(), report); });
    worker.join();
    if (filled)
        MeasureWindow(dir.path(), options.Quick ? 2'000 : 100'000, report);
}

}  // namespace bench
