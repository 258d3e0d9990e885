// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results database: recording one game, the figures the results window
// asks for first over a large database, its size per game, and taking in
// the history log, all of it on a thread of its own, as on the file thread;
// the results window's first view; and the window's memory over a million
// players, in a process of its own (this program run again) beside the
// same over no database.

#include "Report.h"

#include "dialogs/ResultsTableModel.h"
#include "dialogs/ResultsWindow.h"
#include "files/FileWorker.h"
#include "files/LockedFolder.h"
#include "platform/TextCodec.h"
#include "results/HistoryImport.h"
#include "results/ResultsDatabase.h"
#include "results/ResultsFile.h"
#include "results/ResultsPages.h"
#include "results/ResultsSummary.h"

#include "NamedChild.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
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
                             150'000 + (n * 7919 + i * 104'729) % 250'000, i != kPressesPerGame - 1});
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

    // What the results window asks the file thread for first: how many
    // rows each table has and the first page of each. Beside it, one pass
    // over every press.
    std::vector<double> views;
    for (int i = 0; i < 3; ++i) {
        ResultsFirstView view;
        const auto start = Clock::now();
        if (!ResultsPages::firstView(db, QString(), 0, ResultsTableModel::kPageRows, ResultsWindow::kNewestGames,
                                     view)) {
            report.Fail(part, QStringLiteral("first view"), QStringLiteral("failed"));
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
    const double rate = mb / (importMs / 1000);
    // No slower than it was before its lines were read without regular
    // expressions and its games inserted through one statement a step.
    report.Add(
        part, QStringLiteral("take in a %1 MB history log").arg(logBytes >> 20),
        QStringLiteral("%1 MB/s (reading it alone: %2 MB/s)").arg(rate, 0, 'f', 1).arg(mb / (readMs / 1000), 0, 'f', 0),
        QStringLiteral(">= 1.3 MB/s"), rate >= 1.3 ? Verdict::Met : Verdict::Missed);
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

// The players and games of a database the size of a few years of a busy
// log, filled as the import fills it, a few games with presses among them.
bool FillLarge(const QString &folder, int players, int games)
{
    ResultsDatabase db;
    if (!db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadWrite))
        return false;
    const QString started = isoWithOffset(QDateTime::currentDateTime());
    for (int n = 0; n < games;) {
        const int upTo = std::min(games, n + 100'000);
        const FileResult filled = db.inTransaction([&]() -> FileResult {
            QList<ResultsDatabase::ImportedGame> batch;
            for (; n < upTo; ++n) {
                if (n % 100 == 0) {
                    GameRecord played = GameNumber(n);
                    played.player = QStringLiteral("Игрок %1").arg(n % players, 7, 10, QChar(u'0'));
                    if (const FileResult inserted = db.insertGame(played); !inserted)
                        return inserted;
                    continue;
                }
                ResultsDatabase::ImportedGame game;
                game.player = QStringLiteral("Игрок %1").arg(n % players, 7, 10, QChar(u'0'));
                game.started = started;
                game.lanes = 3 + n % 10;
                game.startDelayMs = n % 7 == 0 ? 0 : 10 + n % 491;
                game.outcome = n % 3 == 0 ? GameOutcome::Won : GameOutcome::Lost;
                batch.append(game);
            }
            return db.insertImportedGames(batch);
        });
        if (!filled)
            return false;
    }
    return true;
}

const QString kWindowMemoryArgument = QStringLiteral("--results-window-memory");

// The peak and resident memory of a process of its own (this benchmark run
// again) that opens the results window over the database in `folder` and
// shows every table to its end; false when it could not say.
bool WindowMemory(const QString &folder, qint64 &peakKb, qint64 &residentKb, double &firstViewMs, QString &error)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {kWindowMemoryArgument, folder});
    if (!child.waitForFinished(10 * kHangMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        error = QString::fromLocal8Bit(child.readAllStandardError()).trimmed().section(u'\n', -1);
        return false;
    }
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(u' ');
    if (figures.size() != 3) {
        error = QStringLiteral("no figures printed");
        return false;
    }
    peakKb = figures.at(0).toLongLong();
    residentKb = figures.at(1).toLongLong();
    firstViewMs = figures.at(2).toDouble();
    return true;
}

// The window's memory over a million players beside the same window over
// no database at all, each in a fresh process.
void MeasureWindowMemory(const Options &options, Report &report)
{
    const int players = options.Quick ? 10'000 : 1'000'000;
    const int games = options.Quick ? 36'000 : 3'600'000;
    QTemporaryDir large;
    QTemporaryDir empty;
    const auto fillStart = Clock::now();
    if (!large.isValid() || !empty.isValid() || !FillLarge(large.path(), players, games)) {
        report.Fail(kPart, QStringLiteral("the results window's memory"), QStringLiteral("no database made"));
        return;
    }
    const double fillS = MsSince(fillStart) / 1000;
    qint64 peak = 0;
    qint64 resident = 0;
    double firstView = 0;
    qint64 basePeak = 0;
    qint64 baseResident = 0;
    double baseView = 0;
    QString error;
    if (!WindowMemory(empty.path(), basePeak, baseResident, baseView, error)
        || !WindowMemory(large.path(), peak, resident, firstView, error)) {
        report.Fail(kPart, QStringLiteral("the results window's memory"), error);
        return;
    }
    report.AddGoal(kPart,
                   QStringLiteral("the results window's peak memory (VmHWM) over %1 players and %2 games, "
                                  "each table shown to its end")
                       .arg(players)
                       .arg(games),
                   QStringLiteral("%1 MB, %2 MB resident at the end, first view %3 ms (over no database: %4 MB; "
                                  "filling the database took %5 s)")
                       .arg(peak / 1024.0, 0, 'f', 1)
                       .arg(resident / 1024.0, 0, 'f', 1)
                       .arg(firstView, 0, 'f', 0)
                       .arg(basePeak / 1024.0, 0, 'f', 1)
                       .arg(fillS, 0, 'f', 0),
                   peak / 1024.0, 150, QStringLiteral("<= 150 MB (1,000,000 players)"));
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
    MeasureWindowMemory(options, report);
}

bool IsWindowMemoryChild(int argc, char **argv)
{
    return argc == 3 && QString::fromLocal8Bit(argv[1]) == kWindowMemoryArgument;
}

int RunWindowMemoryChild(const QString &folder)
{
    FileWorker worker;
    ResultsFile results(worker);
    results.setFolder(folder);
    ResultsWindow window(results);
    const auto waitFor = [](const std::function<bool()> &condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 10 * kHangMs)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    };
    bool shown = false;
    QObject::connect(&window, &ResultsWindow::loaded, &window, [&shown] { shown = true; });
    const auto start = Clock::now();
    window.open();
    if (!waitFor([&] { return shown; })) {
        std::fprintf(stderr, "the results window's first view never came\n");
        return 1;
    }
    window.repaint();
    const double firstView = MsSince(start);
    // Every table scrolled to its end, and the rows in sight there read.
    auto *tabs = namedChild<QTabWidget>(window, "tabs");
    for (const char *name : {"playersTable", "recordsTable", "gamesTable"}) {
        auto *table = namedChild<QTableView>(window, name);
        // The records' table stands on a page of its own, below the lane count.
        tabs->setCurrentIndex(tabs->indexOf(table) >= 0 ? tabs->indexOf(table) : tabs->indexOf(table->parentWidget()));
        table->scrollToBottom();
        window.repaint();
        const QAbstractItemModel *model = table->model();
        const auto lastShown = [&] {
            const QModelIndex bottom = table->indexAt(QPoint(1, table->viewport()->height() - 2));
            return bottom.isValid() ? bottom : model->index(model->rowCount() - 1, 0);
        };
        if (model->rowCount() > 0 && !waitFor([&] {
                window.repaint();
                return lastShown().data().toString() != QStringLiteral("…");
            })) {
            std::fprintf(stderr, "the rows at the end of %s were never read\n", name);
            return 1;
        }
    }
    qint64 peak = -1;
    qint64 resident = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLongLong();
            if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    std::printf("%lld %lld %.1f\n", static_cast<long long>(peak), static_cast<long long>(resident), firstView);
    window.close();
    return peak > 0 && resident > 0 ? 0 : 1;
}

}  // namespace bench
