// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The file worker: fake jobs for the order, the lock bound and the finish at
// exit, and the real store against a process that holds the folder lock.

#include "files/FileWorker.h"

#include "files/TextFileStore.h"

#include "StoreTestHelpers.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <semaphore>
#include <signal.h>

using namespace std::chrono_literals;

namespace {

// A folder lock that is busy for a given number of tries, shared by the fake
// jobs; each records its name when tried and once it gets through. The jobs
// run on the file thread, the test reads on its own: hence the mutex.
struct FakeFolder
{
    std::mutex mutex;
    int busyTries = 0;
    FileError busyError = FileError::LockBusy;  // or the database's
    QStringList tried;
    QStringList written;

    FileWorker::Job write(const QString &name, FileError failure = FileError::NoError)
    {
        return [this, name, failure] {
            const std::lock_guard lock(mutex);
            tried.append(name);
            if (busyTries != 0) {
                if (busyTries > 0)
                    --busyTries;
                return FileResult::failure(busyError, QStringLiteral("/folder"));
            }
            if (failure != FileError::NoError)
                return FileResult::failure(failure, QStringLiteral("/folder/") + name);
            written.append(name);
            return FileResult();
        };
    }
    void setBusy(int tries)
    {
        const std::lock_guard lock(mutex);
        busyTries = tries;
    }
    QStringList triedNow()
    {
        const std::lock_guard lock(mutex);
        return tried;
    }
    QStringList writtenNow()
    {
        const std::lock_guard lock(mutex);
        return written;
    }
};

constexpr int kForever = -1;

TEST(FileWorker, BusyLockIsWaitedOutAndTheWritesArriveInOrderAcrossFiles)
{
    FakeFolder folder;
    folder.setBusy(3);
    FileWorker worker;
    QSignalSpy failed(&worker, &FileWorker::failed);
    QStringList results;
    QObject context;
    const auto record = [&](const QString &name) {
        return [&results, name](const FileResult &result) { results.append(name + (result ? "" : " failed")); };
    };
    worker.submit(QStringLiteral("/folder/log"), folder.write("A"), &context, record("A"));
    worker.submit(QStringLiteral("/folder/settings"), folder.write("B"), &context, record("B"));
    worker.submit(QStringLiteral("/folder/log"), folder.write("C"), &context, record("C"));

    ASSERT_TRUE(WaitUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(folder.writtenNow(), QStringList({"A", "B", "C"}));
    // The later writes waited behind the first without being tried.
    EXPECT_EQ(folder.triedNow(), QStringList({"A", "A", "A", "A", "B", "C"}));
    EXPECT_EQ(results, QStringList({"A", "B", "C"}));
    EXPECT_TRUE(failed.isEmpty());
}

TEST(FileWorker, JobsRunOnTheFileThreadAndSubmitDoesNotWaitForThem)
{
    FileWorker worker;
    std::binary_semaphore release(0);
    std::atomic<QThread *> ranOn {nullptr};
    bool done = false;
    QObject context;
    worker.submit(
        QStringLiteral("/folder/log"),
        [&] {
            ranOn = QThread::currentThread();
            release.acquire();
            return FileResult();
        },
        &context, [&](const FileResult &) { done = true; });
    // Submitted while the job cannot end: had submit run it, it would still
    // be waiting for the release below.
    EXPECT_FALSE(done);
    release.release();
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    EXPECT_NE(ranOn.load(), nullptr);
    EXPECT_NE(ranOn.load(), QThread::currentThread());
}

TEST(FileWorker, AResultForAContextThatIsGoneIsDropped)
{
    FakeFolder folder;
    FileWorker worker;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    worker.submit(QStringLiteral("/folder/log"), folder.write("A"), context.get(),
                  [&](const FileResult &) { ++calls; });
    context.reset();
    bool after = false;
    QObject other;
    worker.submit(QStringLiteral("/folder/log"), folder.write("B"), &other, [&](const FileResult &) { after = true; });
    ASSERT_TRUE(WaitUntil([&] { return after; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(folder.writtenNow(), QStringList({"A", "B"}));
}

TEST(FileWorker, LockBusyPastTheBoundGivesUpEveryWaitingWriteAndSaysSoOnce)
{
    FakeFolder folder;
    FileWorker worker(300ms);
    QSignalSpy failed(&worker, &FileWorker::failed);

    folder.setBusy(kForever);
    QElapsedTimer clock;
    clock.start();
    worker.submit(QStringLiteral("/folder/settings"), folder.write("B"), nullptr, {}, FileWorker::Report::Failure);
    worker.submit(QStringLiteral("/folder/log"), folder.write("C"));
    worker.submit(QStringLiteral("/folder/log"), folder.write("D"));

    ASSERT_TRUE(WaitUntil([&] { return !failed.isEmpty(); }));
    // Given up only once the bound had passed.
    EXPECT_GE(clock.elapsed(), 300);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].value<FileResult>().error(), FileError::LockBusy);
    const QList<GivenUp> givenUp = failed[0][1].value<QList<GivenUp>>();
    EXPECT_EQ(givenUp, QList<GivenUp>({{"/folder/settings", 1}, {"/folder/log", 2}}));

    // C and D never got in ahead of B, nor later; a new write is tried anew.
    folder.setBusy(0);
    bool done = false;
    QObject context;
    worker.submit(QStringLiteral("/folder/log"), folder.write("E"), &context, [&](const FileResult &) { done = true; });
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    EXPECT_EQ(folder.writtenNow(), QStringList({"E"}));
    EXPECT_FALSE(folder.triedNow().contains("C"));
    EXPECT_EQ(failed.size(), 1);
}

// The bound the program runs with, as docs/files.md promises it: a write waits for
// a held folder lock 10 s, neither less nor more. Judged by the order of the
// tries on the file thread's own clock, not by how long the test took: the
// worker gives up at its first try at or past the bound, so every try but
// the last begins before it, and the last one after.
TEST(FileWorker, TheProgramsLockBoundIsTenSecondsFromBothSides)
{
    constexpr auto kPromised = 10s;
    using Clock = std::chrono::steady_clock;
    std::mutex mutex;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> tries;  // begun, ended
    FileWorker worker;
    QSignalSpy failed(&worker, &FileWorker::failed);
    worker.submit(QStringLiteral("/folder/log"), [&] {
        const Clock::time_point begun = Clock::now();
        const std::lock_guard lock(mutex);
        tries.emplace_back(begun, Clock::now());
        return FileResult::failure(FileError::LockBusy, QStringLiteral("/folder"));
    });
    // Only against a hang: the bound under test is the worker's, not this.
    ASSERT_TRUE(WaitUntil([&] { return !failed.isEmpty(); }, HangMs(60000)));
    const std::lock_guard lock(mutex);
    ASSERT_GE(tries.size(), 3u);
    // The wait begins once the first try has said the lock is busy.
    EXPECT_GE(tries.back().first - tries.front().second, kPromised) << "given up before the bound";
    EXPECT_LT(tries[tries.size() - 2].first - tries[1].first, kPromised) << "still trying past the bound";
}

TEST(FileWorker, AFailureOtherThanTheLockIsToldOnlyWhenTheJobAsked)
{
    struct Case
    {
        FileWorker::Report report;
        int reports;
    };
    for (const Case c : {Case {FileWorker::Report::Failure, 1}, Case {FileWorker::Report::Quietly, 0},
                         Case {FileWorker::Report::Never, 0}, Case {FileWorker::Report::ByCaller, 0}}) {
        FakeFolder folder;
        folder.setBusy(1);
        FileWorker worker;
        QSignalSpy failed(&worker, &FileWorker::failed);
        bool done = false;
        QObject context;
        worker.submit(QStringLiteral("/folder/settings"), folder.write("S", FileError::DiskFull), nullptr, {},
                      c.report);
        worker.submit(QStringLiteral("/folder/log"), folder.write("L"), &context,
                      [&](const FileResult &) { done = true; });
        ASSERT_TRUE(WaitUntil([&] { return done; }));
        QCoreApplication::processEvents();
        // The line behind the failed save still gets in.
        EXPECT_EQ(folder.writtenNow(), QStringList({"L"}));
        ASSERT_EQ(failed.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(failed[0][0].value<FileResult>().error(), FileError::DiskFull);
            EXPECT_EQ(failed[0][1].value<QList<GivenUp>>(), QList<GivenUp>({{"/folder/settings", 1}}));
        }
    }
}

// At exit: writes still waiting get until the deadline; what the lock kept
// out then is counted by file in finished(), and no failed() comes for it.
TEST(FileWorker, FinishDrainsTheQueueAndCountsWhatTheLockKeptOut)
{
    struct Case
    {
        const char *what;
        int busyTries;
        std::chrono::milliseconds within;  // the held-for-good case's is all it waits
        QList<GivenUp> givenUp;
        QStringList written;
    };
    const Case cases[] = {
        {"lock free", 0, 600s, {}, {"A", "B", "C"}},
        {"lock let go in time", 20, 600s, {}, {"A", "B", "C"}},
        {"lock held for good", kForever, 300ms, {{"/folder/log", 2}, {"/folder/settings", 1}}, {}},
    };
    for (const Case &c : cases) {
        FakeFolder folder;
        folder.setBusy(c.busyTries);
        FileWorker worker;
        QSignalSpy failed(&worker, &FileWorker::failed);
        QSignalSpy finished(&worker, &FileWorker::finished);
        worker.submit(QStringLiteral("/folder/log"), folder.write("A"));
        worker.submit(QStringLiteral("/folder/settings"), folder.write("B"), nullptr, {}, FileWorker::Report::Failure);
        worker.submit(QStringLiteral("/folder/log"), folder.write("C"));
        worker.finish(c.within);
        ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); })) << c.what;
        EXPECT_EQ(finished[0][0].value<QList<GivenUp>>(), c.givenUp) << c.what;
        EXPECT_EQ(folder.writtenNow(), c.written) << c.what;
        EXPECT_TRUE(failed.isEmpty()) << c.what;
        EXPECT_FALSE(worker.isAbandoned()) << c.what;
    }
}

// A write stuck in the kernel (here a job that cannot end) must not hold
// up the exit: at the deadline finished() comes with that write and those
// behind it given up, by file, and the worker says it was abandoned.
TEST(FileWorker, FinishEndsAtItsDeadlineWhileAJobIsStuck)
{
    std::binary_semaphore release(0);
    std::atomic<bool> stuckEnded {false};
    FakeFolder folder;
    auto worker = std::make_unique<FileWorker>();
    QSignalSpy finished(worker.get(), &FileWorker::finished);
    worker->submit(QStringLiteral("/folder/log"), folder.write("A"));
    worker->submit(QStringLiteral("/folder/settings"), [&] {
        release.acquire();
        stuckEnded = true;
        return FileResult();
    });
    worker->submit(QStringLiteral("/folder/log"), folder.write("C"));
    worker->finish(300ms);
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(stuckEnded.load());
    EXPECT_EQ(finished[0][0].value<QList<GivenUp>>(), QList<GivenUp>({{"/folder/settings", 1}, {"/folder/log", 1}}));
    EXPECT_EQ(folder.writtenNow(), QStringList({"A"}));
    EXPECT_TRUE(worker->isAbandoned());

    // The stuck write ends after the worker is gone: the jobs behind it are
    // not run, and its report reaches nothing.
    worker.reset();
    release.release();
    ASSERT_TRUE(WaitUntil([&] { return stuckEnded.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(folder.triedNow(), QStringList({"A"}));
}

// A job whose submitter tells the player itself: failed() never tells it,
// whatever became of it, and the exit still counts it among what it gave up.
TEST(FileWorker, AJobItsCallerTellsIsNeverToldButCountedAtExit)
{
    FakeFolder folder;
    folder.busyError = FileError::DatabaseBusy;
    folder.setBusy(kForever);
    FileWorker worker(100ms);
    QSignalSpy failed(&worker, &FileWorker::failed);
    QSignalSpy finished(&worker, &FileWorker::finished);
    QList<FileError> ended;
    QObject context;
    const auto submit = [&](const QString &name) {
        worker.submit(
            QStringLiteral("/folder/") + name, folder.write(name), &context,
            [&](const FileResult &result) { ended.append(result.error()); }, FileWorker::Report::ByCaller);
    };

    submit(QStringLiteral("db"));
    ASSERT_TRUE(WaitUntil([&] { return ended.size() == 1; }));
    EXPECT_EQ(ended, QList<FileError>({FileError::DatabaseBusy}));
    submit(QStringLiteral("db"));
    worker.finish(300ms);
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));

    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(finished[0][0].value<QList<GivenUp>>(), QList<GivenUp>({{"/folder/db", 1}}));
}

// A give-up is said in the "migunok.files" log whether or not anything
// shows failed() to the player (a window already hidden shows no box), with
// what kept it out.
TEST(FileWorker, AGiveUpIsAlwaysLoggedWithItsCause)
{
    static QStringList warnings;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
              if (type == QtWarningMsg && context.category && QByteArray(context.category) == "migunok.files")
                  warnings.append(message);
          });
    struct Case
    {
        FileError busy;
        FileWorker::Report report;
        const char *logged;
    };
    for (const Case &c : {Case {FileError::LockBusy, FileWorker::Report::Quietly,
                                "/folder/История.txt: 1 write(s) given up, the folder lock stayed held"},
                          Case {FileError::DatabaseBusy, FileWorker::Report::ByCaller,
                                "/folder/История.txt: 1 write(s) given up, another program held the database"}}) {
        warnings.clear();
        FakeFolder folder;
        folder.busyError = c.busy;
        folder.setBusy(kForever);
        {
            FileWorker worker(100ms);
            bool done = false;
            QObject context;
            worker.submit(
                QStringLiteral("/folder/История.txt"), folder.write("A"), &context,
                [&](const FileResult &) { done = true; }, c.report);
            WaitUntil([&] { return done; });
        }
        EXPECT_EQ(warnings, QStringList({QString::fromUtf8(c.logged)}));
    }
    qInstallMessageHandler(previous);
}

TEST(FileWorker, FailureTextNamesTheFileTheReasonAndTheCount)
{
    EXPECT_EQ(givenUpText({{"/data/История.txt", 2}, {"/data/Программа.ini", 1}}, QStringLiteral("a reason")),
              QStringLiteral("/data/История.txt: 2 write(s) given up, a reason; /data/Программа.ini: 1 write(s) "
                             "given up, a reason"));
}

// The real store, with another process holding the folder lock while it is
// stopped: the lines wait on the file thread, and arrive in order once the
// holder goes on.
TEST(FileWorker, LinesWaitOutAStoppedLockHolderAndArriveInOrder)
{
    TempDir dir;
    const QString path = dir.File(QStringLiteral("История.txt"));
    TempDir::WriteBytes(path, "old\r\n");
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(StoreHelperPath(), {"hold", dir.Path()});
    ASSERT_TRUE(holder.waitForReadyRead(HangMs(10000)));
    ASSERT_EQ(holder.readAll(), "held\n");
    ASSERT_EQ(::kill(pid_t(holder.processId()), SIGSTOP), 0);

    FileWorker worker(600s);
    QSignalSpy failed(&worker, &FileWorker::failed);
    std::atomic<int> busy {0};
    int done = 0;
    QObject context;
    for (const char *line : {"first", "second"}) {
        worker.submit(
            path,
            [path, line, &busy] {
                const FileResult result = appendLine(FilePlace::of(path), QString::fromLatin1(line));
                if (result.isRetryable())
                    ++busy;
                return result;
            },
            &context, [&](const FileResult &) { ++done; });
    }
    // The file thread meets the held lock and waits, trying again.
    ASSERT_TRUE(WaitUntil([&] { return busy.load() >= 3; }));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(TempDir::ReadBytes(path), "old\r\n");

    ASSERT_EQ(::kill(pid_t(holder.processId()), SIGCONT), 0);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(HangMs(10000)));
    ASSERT_TRUE(WaitUntil([&] { return done == 2; }));
    EXPECT_EQ(TempDir::ReadBytes(path), "old\r\nfirst\r\nsecond\r\n");
    EXPECT_TRUE(failed.isEmpty());
}

}  // namespace
