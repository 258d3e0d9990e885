// The queue of writes kept while another copy holds the folder lock: fake
// writes for the order and the time limit, and the real store against a
// stopped process that holds the lock.

#include "files/PendingWrites.h"

#include "files/TextFileStore.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <signal.h>

using namespace std::chrono_literals;

namespace {

// A folder lock that is busy for a given number of tries, shared by the fake
// writes; each write records its name once it gets through.
struct FakeFolder
{
    int busyTries = 0;
    QStringList tried;
    QStringList written;

    PendingWrites::Write write(const QString &name, FileError failure = FileError::NoError)
    {
        return [this, name, failure] {
            tried.append(name);
            if (busyTries != 0) {
                if (busyTries > 0)
                    --busyTries;
                return FileResult::failure(FileError::LockBusy, QStringLiteral("/folder"));
            }
            if (failure != FileError::NoError)
                return FileResult::failure(failure, QStringLiteral("/folder/") + name);
            written.append(name);
            return FileResult();
        };
    }
};

constexpr int kForever = -1;

void RunUntil(const std::function<bool()> &done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void RunFor(int milliseconds)
{
    RunUntil([] { return false; }, milliseconds);
}

TEST(PendingWrites, BusyLockKeepsTheWritesAndLetsThemThroughInOrder)
{
    FakeFolder folder;
    folder.busyTries = 3;
    PendingWrites writes;
    writes.setRetryInterval(10ms);
    QSignalSpy failed(&writes, &PendingWrites::failed);

    const FileResult first = writes.submit(QStringLiteral("/folder/log"), folder.write("A"));
    EXPECT_EQ(first.error(), FileError::LockBusy);
    EXPECT_EQ(first.path(), QStringLiteral("/folder/log"));
    // Later writes wait behind it without being tried, so they cannot overtake.
    EXPECT_EQ(writes.submit(QStringLiteral("/folder/log"), folder.write("B")).error(), FileError::LockBusy);
    EXPECT_EQ(writes.submit(QStringLiteral("/folder/log"), folder.write("C")).error(), FileError::LockBusy);
    EXPECT_EQ(folder.tried, QStringList({"A"}));
    EXPECT_EQ(writes.size(), 3);

    RunUntil([&] { return writes.isEmpty(); });
    EXPECT_EQ(folder.written, QStringList({"A", "B", "C"}));
    EXPECT_EQ(folder.tried, QStringList({"A", "A", "A", "A", "B", "C"}));
    EXPECT_TRUE(failed.isEmpty());

    // With nothing waiting, a write is done at once again.
    EXPECT_TRUE(writes.submit(QStringLiteral("/folder/log"), folder.write("D")));
    EXPECT_EQ(folder.written.last(), QStringLiteral("D"));
}

TEST(PendingWrites, LockBusyPastTheLimitIsReportedOnceAndNothingIsWrittenOutOfOrder)
{
    FakeFolder folder;
    PendingWrites writes;
    writes.setRetryInterval(10ms);
    writes.setTimeLimit(300ms);
    QSignalSpy failed(&writes, &PendingWrites::failed);

    EXPECT_TRUE(writes.submit(QStringLiteral("/folder/log"), folder.write("A")));
    folder.busyTries = kForever;
    writes.submit(QStringLiteral("/folder/settings"), folder.write("B"));
    writes.submit(QStringLiteral("/folder/log"), folder.write("C"));

    QElapsedTimer clock;
    clock.start();
    RunUntil([&] { return !failed.isEmpty(); });
    ASSERT_EQ(failed.size(), 1);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("/folder/settings"));
    EXPECT_EQ(failed[0][1].value<FileResult>().error(), FileError::LockBusy);
    EXPECT_EQ(failed[0][2].toInt(), 2);
    EXPECT_TRUE(writes.isEmpty());

    // Told once: the lock staying busy brings no second report, and C never
    // got in ahead of B.
    RunFor(300);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(folder.written, QStringList({"A"}));
    EXPECT_FALSE(folder.tried.contains("C"));
}

TEST(PendingWrites, KeptWriteThatFailsForGoodIsReportedOnlyWhenItAsked)
{
    struct Case
    {
        PendingWrites::Report report;
        int reports;
    };
    for (const Case c : {Case {PendingWrites::Report::Failure, 1}, Case {PendingWrites::Report::Quietly, 0}}) {
        FakeFolder folder;
        folder.busyTries = 1;
        PendingWrites writes;
        writes.setRetryInterval(10ms);
        QSignalSpy failed(&writes, &PendingWrites::failed);
        writes.submit(QStringLiteral("/folder/settings"), folder.write("S", FileError::DiskFull), c.report);
        writes.submit(QStringLiteral("/folder/log"), folder.write("L"));
        RunUntil([&] { return writes.isEmpty(); });
        // The line behind the failed save still gets in.
        EXPECT_EQ(folder.written, QStringList({"L"}));
        ASSERT_EQ(failed.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(failed[0][0].toString(), QStringLiteral("/folder/settings"));
            EXPECT_EQ(failed[0][1].value<FileResult>().error(), FileError::DiskFull);
        }
    }
}

TEST(PendingWrites, FailureTextNamesTheFileAndTheReason)
{
    const FileResult busy = FileResult::failure(FileError::LockBusy, QStringLiteral("/data"));
    EXPECT_EQ(writeFailureText(QStringLiteral("/data/История.txt"), busy),
              QStringLiteral("Не удалось записать файл \"/data/История.txt\": файл занят другой копией программы."));
    EXPECT_TRUE(
        writeFailureText(QStringLiteral("/data/История.txt"), busy, 3).endsWith(QStringLiteral("Не записано: 3.")));
}

// The real store, with another process holding the folder lock while it is
// stopped: the lines wait, the loop keeps running, and they arrive in order
// once the holder goes on.
TEST(PendingWrites, LinesWaitOutAStoppedLockHolderWithoutStallingTheLoop)
{
    TempDir dir;
    const QString path = dir.File(QStringLiteral("История.txt"));
    TempDir::WriteBytes(path, "old\r\n");
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(STORE_HELPER_PATH), {"hold", dir.Path()});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAll(), "held\n");
    ASSERT_EQ(::kill(pid_t(holder.processId()), SIGSTOP), 0);

    PendingWrites writes;
    writes.setRetryInterval(100ms);
    QSignalSpy failed(&writes, &PendingWrites::failed);
    EXPECT_EQ(writes.submitLine(path, QStringLiteral("first")).error(), FileError::LockBusy);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(writes.submitLine(path, QStringLiteral("second")).error(), FileError::LockBusy);
    EXPECT_LT(clock.elapsed(), 100);

    // Ticks of a fast timer show how long the loop is ever held up: the
    // store's own patient retries would hold it more than a second at a time.
    QTimer ticker;
    ticker.setInterval(10);
    qint64 last = clock.elapsed();
    qint64 longestGap = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start();
    RunFor(1500);
    // A hold-up at the very end shows in no tick.
    longestGap = std::max(longestGap, clock.elapsed() - last);
    EXPECT_LT(longestGap, 300);
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(TempDir::ReadBytes(path), "old\r\n");

    ASSERT_EQ(::kill(pid_t(holder.processId()), SIGCONT), 0);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    RunUntil([&] { return writes.isEmpty(); });
    EXPECT_EQ(TempDir::ReadBytes(path), "old\r\nfirst\r\nsecond\r\n");
    EXPECT_TRUE(failed.isEmpty());
}

}  // namespace
