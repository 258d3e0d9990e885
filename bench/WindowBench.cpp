// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game window on the offscreen platform: how fast a press on the field
// turns into the game's verdict, and what one screen costs to draw.

#include "Report.h"

#include "app/GameWindow.h"
#include "game/FieldPainter.h"
#include "platform/FieldCanvas.h"
#include "platform/RandomSource.h"

#include "NamedChild.h"
#include "StartedFiles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace bench {
namespace {

// A game window in a folder of its own, shown, with a player so that no
// name prompt opens. Its timer keeps running but gets no turn while a
// measurement runs, because nothing spins the event loop then.
struct ShownWindow
{
    QTemporaryDir dir;
    RandomSource random {7};
    std::unique_ptr<StartedFiles> files;
    std::unique_ptr<GameWindow> window;

    ShownWindow()
    {
        files = std::make_unique<StartedFiles>(dir.path());
        window = std::make_unique<GameWindow>(files->files, files->start.values, random);
        window->game().setPlayerName(QStringLiteral("Bench"));
        window->show();
        QApplication::processEvents();
    }
    ~ShownWindow()
    {
        window.reset();
        // The store leaves the process in the folder it last touched.
        QDir::setCurrent(QStringLiteral("/"));
    }
    Game &game() { return window->game(); }
};

void Press(QWidget *field)
{
    const QPointF at(field->width() / 2.0, field->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(field, &press);
}

void Release(QWidget *field)
{
    const QPointF at(field->width() / 2.0, field->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, field->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(field, &release);
}

// Space, the keyboard's press: sent where the keyboard's focus is, the field,
// which passes it on to the window.
void SpacePress(QWidget *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(field, &press);
}

void SpaceRelease(QWidget *field)
{
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(field, &release);
}

QColor CentreOf(const FieldCanvas &field, const Lane &lane)
{
    return field.image().pixelColor(lane.left + lane.width / 2, lane.top + lane.height / 2);
}

int LineCount(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : -1;
}

// Runs the event loop until the condition holds; false after a minute.
template<typename Condition>
bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(60'000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace

void RunPresses(const Options &options, Report &report)
{
    const QString part = QStringLiteral("2 press");
    const int presses = options.Quick ? 10 : 300;
    ShownWindow w;
    Game &game = w.game();
    game.applySettings(12, game.baseInterval());
    FieldCanvas *field = namedChild<FieldCanvas>(*w.window, "field");

    // A hit on a lit lane: the verdict is the next lane up becoming current.
    int wrong = 0;
    auto timeHits = [&](void (*press)(QWidget *), void (*release)(QWidget *)) {
        std::vector<double> hits;
        for (int i = 0; i < presses; ++i) {
            QApplication::processEvents();
            game.startNewGame();
            const int lane = game.currentLane();
            const auto start = Clock::now();
            press(field);
            const double took = MsSince(start);
            wrong += !(game.state() == GameState::Playing && game.currentLane() == lane - 1
                       && game.lanes()[lane].state == LaneState::Hit);
            hits.push_back(took);
            release(field);
        }
        return hits;
    };
    const std::vector<double> hits = timeHits(Press, Release);
    const std::vector<double> spaceHits = timeHits(SpacePress, SpaceRelease);

    // A miss on a dark lane: the verdict is the defeat and the lane drawn red
    // in the field's picture. The same handler then appends the history line
    // before it returns and the window can show the red lane, so misses are
    // timed twice: with the line, and with a folder in the log's place (the
    // store then finds no file it may write), which leaves the verdict alone.
    // Misses come 20 ms apart, as no player can lose games faster, so the
    // store's pause after its own last write (part 5) is not counted here.
    auto timeMisses = [&] {
        std::vector<double> misses;
        for (int i = 0; i < presses; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
            game.startNewGame();
            game.tick();  // the first tick darkens the bottom lane
            const int lane = game.currentLane();
            const auto start = Clock::now();
            Press(field);
            const double took = MsSince(start);
            wrong += !(game.state() == GameState::Defeat && CentreOf(*field, game.lanes()[lane]) == QColor(255, 0, 0));
            misses.push_back(took);
            Release(field);
        }
        return misses;
    };
    const QString log = w.dir.path() + QStringLiteral("/История.txt");
    const int linesBefore = LineCount(log);
    const std::vector<double> withLine = timeMisses();
    // The lines are written by the file thread: every one must have arrived
    // before the log is moved aside (the deadline is only against a hang).
    if (!WaitFor([&] { return LineCount(log) >= linesBefore + presses; }))
        wrong += presses;
    const QString aside = log + QStringLiteral(".aside");
    if (!QFile::rename(log, aside) || !QDir().mkdir(log))
        wrong += presses;
    const std::vector<double> verdictOnly = timeMisses();
    QDir().rmdir(log);
    QFile::rename(aside, log);
    if (wrong) {
        report.Fail(part, QStringLiteral("press to verdict"),
                    QStringLiteral("%1 presses did not bring the expected verdict").arg(wrong));
        return;
    }
    const Summary h = Summarize(hits);
    const Summary k = Summarize(spaceHits);
    const Summary m = Summarize(verdictOnly);
    const Summary l = Summarize(withLine);
    report.AddGoal(part, QStringLiteral("press to verdict, hit (lane climbs), %1 presses").arg(h.Count),
                   QStringLiteral("median %1, p99 %2 ms").arg(Ms(h.Median), Ms(h.P99)), h.Median, 1.0,
                   QStringLiteral("median ≤ 1 ms"));
    report.AddGoal(part, QStringLiteral("Space to verdict, hit (lane climbs), %1 presses").arg(k.Count),
                   QStringLiteral("median %1, p99 %2 ms").arg(Ms(k.Median), Ms(k.P99)), k.Median, 1.0,
                   QStringLiteral("median ≤ 1 ms"));
    report.AddGoal(part,
                   QStringLiteral("press to verdict, miss (defeat, lane red in the picture), %1 presses").arg(m.Count),
                   QStringLiteral("median %1, p99 %2 ms").arg(Ms(m.Median), Ms(m.P99)), m.Median, 1.0,
                   QStringLiteral("median ≤ 1 ms"));
    report.AddGoal(
        part,
        QStringLiteral("press handler, miss incl. its history line (before the window can show red), %1 presses")
            .arg(l.Count),
        QStringLiteral("median %1, p99 %2 ms").arg(Ms(l.Median), Ms(l.P99)), l.Median, 1.0,
        QStringLiteral("median ≤ 1 ms"));
}

void RunDrawing(const Options &options, Report &report)
{
    const QString part = QStringLiteral("3 drawing");
    ShownWindow w;
    Game &game = w.game();
    FieldPainter painter(*namedChild<FieldCanvas>(*w.window, "field"), *namedChild<QLabel>(*w.window, "statusText"),
                         *namedChild<QLabel>(*w.window, "keysText"));

    auto time = [](int reps, auto draw) {
        std::vector<double> samples;
        draw();  // glyph caches and the like filled once
        for (int i = 0; i < reps; ++i) {
            const auto start = Clock::now();
            draw();
            samples.push_back(MsSince(start));
        }
        QApplication::processEvents();
        return Summarize(samples);
    };

    for (const int lanes : {12, 256}) {
        game.applySettings(lanes, game.baseInterval());
        game.startNewGame();
        if (int(game.lanes().size()) != lanes) {
            report.Fail(part, QStringLiteral("playing screen"), QStringLiteral("lanes were not laid out"));
            return;
        }
        const Summary s = time(options.Quick ? 5 : (lanes == 12 ? 2000 : 300),
                               [&] { painter.drawPlayingScreen(game.lanes(), game.currentLane(), game.playerName()); });
        const QString measure = QStringLiteral("playing screen, %1 lanes").arg(lanes);
        const QString figure = QStringLiteral("median %1, p99 %2 ms").arg(Ms(s.Median), Ms(s.P99));
        if (lanes == 12)
            report.AddGoal(part, measure, figure, s.Median, 1.0, QStringLiteral("≤ 1 ms"));
        else
            report.Add(part, measure, figure);
    }

    game.returnToWelcome();
    const Summary s = time(options.Quick ? 5 : 1000, [&] { painter.drawWelcomeScreen(game.playerName()); });
    report.Add(part, QStringLiteral("welcome screen"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(s.Median), Ms(s.P99)));

    // What the welcome screen costs every 100 ms: the whole tick, drawing
    // plus the window showing the changed cells.
    const Summary t = time(options.Quick ? 5 : 300, [&] {
        game.tick();
        QApplication::processEvents();
    });
    report.Add(part, QStringLiteral("welcome tick incl. showing it (offscreen)"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(t.Median), Ms(t.P99)));
}

}  // namespace bench
