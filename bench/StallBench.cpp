// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the window stops responding while the files are slow: the
// longest gap in the GUI thread's event loop, seen by a 1 ms precise probe
// timer, while a player enters a name, loses a game, wins one and confirms
// the settings. Each with no fault, with another process holding the folder
// lock for a while (flock on the folder, as a second copy of the program
// does), and with every fdatasync of this process slowed down by strace.
//
// The figure is the stall itself, whatever its cause: a wait for the lock,
// a disk flush, or drawing. It ends when the moment's line is in the log
// (and, for the settings, the file holds the new count) and the fault is
// over, so a write put off and done later is inside the window too.

#include "Report.h"
#include "XServer.h"

#include "StartedFiles.h"
#include "app/GameWindow.h"
#include "platform/FieldCanvas.h"
#include "platform/RandomSource.h"

#include "NamedChild.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace bench {
namespace {

const QString kStallPart = QStringLiteral("8 stall");
constexpr double kGoalMs = 5;

// The same measurement with every file call made on the GUI thread and
// waiting there (full run, 16 Dec 2026, load average 3 to 5), in the order
// of the faults and moments below; the goal column shows them beside today's.
constexpr double kGuiThreadFilesMs[3][4] = {
    {7.7, 1.3, 6.4, 29.4},
    {1443.8, 1395.7, 1341.6, 1325.3},
    {511.8, 506.0, 507.6, 1030.3},
};

// The longest gap between two timeouts of a 1 ms precise timer since
// start(): how long the event loop was kept from running.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            m_longest = std::max(m_longest, MsBetween(m_last, now));
            m_last = now;
        });
    }
    void start()
    {
        m_last = Clock::now();
        m_longest = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, MsSince(m_last));
    }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
};

// Runs the event loop until the test holds; whether it did in the time.
bool spinUntil(const std::function<bool()> &test, int timeoutMs)
{
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (test() || MsSince(start) > timeoutMs)
            loop.quit();
    });
    check.start(2);
    if (!test())
        loop.exec();
    return test();
}

void spinFor(int ms)
{
    const auto start = Clock::now();
    spinUntil([&] { return MsSince(start) >= ms; }, ms + 1000);
}

// Calls act with the next modal window of the type once it is shown.
template<typename Window>
void whenModal(std::function<void(Window *)> act, int triesLeft = 1000)
{
    QTimer::singleShot(5, [act = std::move(act), triesLeft] {
        auto *modal = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (modal && modal->isVisible())
            act(modal);
        else if (triesLeft > 0)
            whenModal<Window>(std::move(act), triesLeft - 1);
    });
}

// The only part that knows the game window's interface: how it is made in a
// folder and what a player does for each moment. `begin` is called just
// before the player's deciding input, where the measurement starts.
class Player
{
public:
    explicit Player(const QString &folder)
        : m_files(std::make_unique<StartedFiles>(folder)),
          m_window(std::make_unique<GameWindow>(m_files->files, m_files->start.values, m_random))
    { }
    ~Player() { m_window.reset(); }

    // Shows the window; its first tick asks for the name, typed and confirmed.
    void enterName(const std::function<void()> &begin)
    {
        whenModal<QDialog>([begin](QDialog *prompt) {
            QLineEdit *edit = prompt->findChild<QLineEdit *>();
            if (edit)
                QTest::keyClicks(edit, QStringLiteral("Bench"));
            begin();
            QTest::keyClick(edit ? static_cast<QWidget *>(edit) : prompt, Qt::Key_Return);
        });
        m_window->show();
    }
    // A press on the dark lane after the first tick.
    void lose(const std::function<void()> &begin)
    {
        game().startNewGame();
        game().tick();
        begin();
        press();
    }
    // Every lane hit in turn, one press per event-loop turn.
    void win(const std::function<void()> &begin)
    {
        game().startNewGame();
        begin();
        pressRepeatedly(int(game().lanes().size()));
    }
    // Opens the settings, types a lane count and presses OK.
    void confirmSettings(int laneCount, const std::function<void()> &begin)
    {
        whenModal<QDialog>([laneCount, begin](QDialog *dialog) {
            if (auto *count = dialog->findChild<QLineEdit *>(QStringLiteral("laneCountEdit")))
                count->setText(QString::number(laneCount));
            begin();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("OK"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        QTimer::singleShot(0, m_window.get(), [this] { m_window->showSettings(); });
    }
    bool isNamed() const { return !m_window->game().playerName().isEmpty(); }

private:
    Game &game() { return m_window->game(); }
    void press()
    {
        auto *field = namedChild<FieldCanvas>(*m_window, "field");
        const QPointF at(field->width() / 2.0, field->height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonPress, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    }
    void pressRepeatedly(int left)
    {
        press();
        if (left > 1)
            QTimer::singleShot(10, m_window.get(), [this, left] { pressRepeatedly(left - 1); });
    }

    RandomSource m_random {7};
    std::unique_ptr<StartedFiles> m_files;
    std::unique_ptr<GameWindow> m_window;
};

// What goes wrong with the files while a moment is measured.
class Fault
{
public:
    enum Kind { None, HeldLock, SlowSync };

    Fault(Kind kind, const QString &folder, bool quick) : m_kind(kind), m_folder(folder), m_quick(quick) { }
    ~Fault() { end(); }

    static QString label(Kind kind, bool quick)
    {
        switch (kind) {
        case HeldLock:
            return quick ? QStringLiteral("folder lock held by another process for 0.3 s")
                         : QStringLiteral("folder lock held by another process for 5 s");
        case SlowSync:
            return quick ? QStringLiteral("every fdatasync 50 ms slow (strace)")
                         : QStringLiteral("every fdatasync 500 ms slow (strace)");
        case None: break;
        }
        return QStringLiteral("no fault");
    }

    // For the whole run: strace attached to this process. An error text when
    // it could not be.
    QString setUp()
    {
        if (m_kind != SlowSync)
            return QString();
        m_slowFlushes = std::make_unique<SlowDiskFlushes>(::getpid(), m_quick ? 50 : 500);
        return m_slowFlushes->error();
    }

    // Just before each moment: the lock taken by another process.
    bool arm()
    {
        if (m_kind != HeldLock)
            return true;
        m_holder = std::make_unique<QProcess>();
        m_holder->setStandardErrorFile(QProcess::nullDevice());
        m_holder->start(
            findTool("flock"),
            {"-x", m_folder, "sh", "-c",
             m_quick ? QStringLiteral("echo held; exec sleep 0.3") : QStringLiteral("echo held; exec sleep 5")});
        return m_holder->waitForReadyRead(kHangMs) && m_holder->readAllStandardOutput().startsWith("held");
    }
    bool over() const { return !m_holder || m_holder->state() == QProcess::NotRunning; }

    void end()
    {
        if (m_holder && m_holder->state() != QProcess::NotRunning) {
            m_holder->kill();
            m_holder->waitForFinished(3000);
        }
        m_slowFlushes.reset();
    }

private:
    Kind m_kind;
    QString m_folder;
    bool m_quick;
    std::unique_ptr<SlowDiskFlushes> m_slowFlushes;
    std::unique_ptr<QProcess> m_holder;
};

// Closes the error boxes the moments bring up, counting them, so that a
// refused write does not leave the run waiting on a modal box.
class BoxCloser
{
public:
    BoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++m_closed;
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start(20);
    }
    int closed() const { return m_closed; }

private:
    QTimer m_timer;
    int m_closed = 0;
};

struct Moment
{
    QString name;
    double stallMs = -1;  // negative: the moment never completed
    double doneMs = 0;    // from its start until the file showed it
    int boxes = 0;
};

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

bool holdsCount(const QString &settingsPath, int count)
{
    QFile file(settingsPath);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("=" + QByteArray::number(count) + "\r\n");
}

// The four moments under one fault, in one window.
QString measureFault(Fault::Kind kind, const Options &options, std::vector<Moment> &moments)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("История.txt"));
    const QString ini = dir.filePath(QStringLiteral("Программа.ini"));
    Player player(dir.path());
    spinFor(100);
    Fault fault(kind, dir.path(), options.Quick);
    if (const QString error = fault.setUp(); !error.isEmpty())
        return error;
    StallProbe probe;
    BoxCloser boxes;
    const int deadlineMs = 30000;

    // One moment: `act` does it, calling begin at its deciding input; done
    // says the file shows it.
    const auto measure = [&](const QString &name, const std::function<void(std::function<void()>)> &act,
                             const std::function<bool()> &done) {
        Moment m {name};
        bool armed = false;
        Clock::time_point started;
        const int boxesBefore = boxes.closed();
        act([&] {
            armed = fault.arm();
            started = Clock::now();
            probe.start();
        });
        const bool completed = spinUntil([&] { return started != Clock::time_point() && done(); }, deadlineMs);
        m.doneMs = MsSince(started);
        spinUntil([&] { return fault.over(); }, deadlineMs);
        spinFor(50);
        const double stall = probe.stop();
        m.stallMs = completed && armed ? stall : -1;
        m.boxes = boxes.closed() - boxesBefore;
        moments.push_back(m);
    };

    qint64 before = sizeOf(log);
    measure(
        QStringLiteral("name entry (Return → line in the log)"), [&](auto begin) { player.enterName(begin); },
        [&] { return player.isNamed() && sizeOf(log) > before; });
    before = sizeOf(log);
    measure(
        QStringLiteral("a defeat (press → line in the log)"), [&](auto begin) { player.lose(begin); },
        [&] { return sizeOf(log) > before; });
    spinFor(50);
    before = sizeOf(log);
    measure(
        QStringLiteral("a victory (presses → line in the log)"), [&](auto begin) { player.win(begin); },
        [&] { return sizeOf(log) > before; });
    spinFor(50);
    before = sizeOf(log);
    const int count = 4 + int(kind) + 1;
    measure(
        QStringLiteral("settings OK (→ file saved, line in the log)"),
        [&](auto begin) { player.confirmSettings(count, begin); },
        [&] { return sizeOf(log) > before && holdsCount(ini, count); });
    fault.end();
    return QString();
}

}  // namespace

void RunStalls(const Options &options, Report &report)
{
    if (findTool("flock").isEmpty()) {
        report.Skip(kStallPart, QStringLiteral("flock (util-linux) is not installed"));
        return;
    }
    for (const Fault::Kind kind : {Fault::None, Fault::HeldLock, Fault::SlowSync}) {
        std::vector<Moment> moments;
        const QString label = Fault::label(kind, options.Quick);
        if (const QString error = measureFault(kind, options, moments); !error.isEmpty()) {
            report.Skip(kStallPart, label + QStringLiteral(": ") + error);
            continue;
        }
        for (size_t i = 0; i < moments.size(); ++i) {
            const Moment &m = moments[i];
            const QString measure = QStringLiteral("longest GUI-thread stall (1 ms probe), %1, %2").arg(m.name, label);
            if (m.stallMs < 0) {
                report.Fail(kStallPart, measure, QStringLiteral("the moment did not reach the files"));
                continue;
            }
            QString figure = QStringLiteral("%1 ms (on disk after %2 ms)").arg(Ms(m.stallMs, 1), Ms(m.doneMs, 0));
            if (m.boxes)
                figure += QStringLiteral(", %1 error box(es)").arg(m.boxes);
            QString goal = QStringLiteral("≤ 5 ms");
            if (!options.Quick)
                goal += QStringLiteral(" (files on the GUI thread: %1 ms)").arg(Ms(kGuiThreadFilesMs[int(kind)][i], 1));
            report.AddGoal(kStallPart, measure, figure, m.stallMs, kGoalMs, goal);
        }
    }
}

}  // namespace bench
