// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store against real processes and real file systems: two programs
// appending at once, a writer killed part way, a read-only and a full disk.

#include "files/TextFileStore.h"

#include "platform/RandomSource.h"
#include "platform/TextCodec.h"

#include "LockTries.h"
#include "StoreTestHelpers.h"
#include "TempDir.h"
#include "TmpfsMount.h"
#include "WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <sys/stat.h>

namespace {

QProcess *StartHelper(const QStringList &args)
{
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(StoreHelperPath(), args);
    EXPECT_TRUE(process->waitForStarted(HangMs(5000))) << process->errorString().toStdString();
    return process;
}

QString RunHelper(const QStringList &args)
{
    std::unique_ptr<QProcess> process(StartHelper(args));
    EXPECT_TRUE(process->waitForFinished(HangMs(30000)));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    return QString::fromUtf8(process->readAllStandardOutput());
}

LineList Numbered(const QString &tag, int count)
{
    LineList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("%1 %2").arg(tag).arg(i));
    return list;
}

// The bytes of the file that "files_store_helper save PATH COUNT TAG" writes.
QByteArray SavedByHelper(const QString &tag, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1 %2 Строка для проверки записи целиком\r\n").arg(tag).arg(i);
    return encodeCp1251(text);
}

// True while the process has a file of the folder open: its store is at work
// there.
bool HasFileOpenIn(qint64 pid, const QString &folder)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries = QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : entries) {
        if (QFile::symLinkTarget(fds + u'/' + fd).startsWith(folder + u'/'))
            return true;
    }
    return false;
}

}  // namespace

TEST(StoreProcesses, TwoAppendersLoseNoLine)
{
    TempDir dir;
    const QString path = dir.File(QStringLiteral("История.txt"));
    constexpr int kLines = 200;
    std::unique_ptr<QProcess> a(StartHelper({"append", path, QString::number(kLines), "A"}));
    std::unique_ptr<QProcess> b(StartHelper({"append", path, QString::number(kLines), "B"}));
    ASSERT_TRUE(a->waitForFinished(HangMs(60000)));
    ASSERT_TRUE(b->waitForFinished(HangMs(60000)));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);

    LineList list;
    ASSERT_TRUE(loadLines(list, FilePlace::of(path)));
    ASSERT_EQ(list.count(), 2 * kLines);
    // Every line once, and each writer's lines in the order written.
    int nextA = 0;
    int nextB = 0;
    for (const QString &line : list.lines()) {
        if (line == QStringLiteral("A %1").arg(nextA))
            ++nextA;
        else if (line == QStringLiteral("B %1").arg(nextB))
            ++nextB;
        else
            ADD_FAILURE() << "out of place: " << line.toStdString();
    }
    EXPECT_EQ(nextA, kLines);
    EXPECT_EQ(nextB, kLines);
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("История.txt")}));
}

TEST(StoreProcesses, KilledWriterLeavesOldOrNewContent)
{
    TempDir dir;
    const QString path = dir.File("big.txt");
    constexpr int kLines = 60000;
    ASSERT_TRUE(saveLines(Numbered("old", kLines), FilePlace::of(path)));
    const QByteArray oldBytes = TempDir::ReadBytes(path);

    const QStringList args = {"save", path, QString::number(kLines), "new"};
    QElapsedTimer clock;
    clock.start();
    RunHelper(args);
    const int fullRunMs = static_cast<int>(clock.elapsed());
    const QByteArray newBytes = TempDir::ReadBytes(path);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_GT(newBytes.size(), 2'000'000);

    RandomSource random(2024);
    int keptOld = 0;
    int gotNew = 0;
    int killedAtWork = 0;  // killed while it had a file of the folder open
    int leftovers = 0;
    // A kill while the new content is written, or between the exchange and
    // the removal of the old, leaves the temporary file: part of the new
    // content, or the old; the next start removes it.
    const QRegularExpression temporary(QStringLiteral("^\\.big\\.txt\\.[A-Za-z0-9]{6}\\.tmp$"));
    // At least 25 rounds, and more until some kill has landed while the
    // writer was at work in the folder.
    for (int round = 0; round < 100 && (round < 25 || killedAtWork == 0); ++round) {
        TempDir::WriteBytes(path, oldBytes);
        std::unique_ptr<QProcess> writer(StartHelper(args));
        bool atWork = false;
        for (QDeadlineTimer hang(HangMs(30000));
             !atWork && writer->state() == QProcess::Running && !hang.hasExpired();) {
            atWork = HasFileOpenIn(writer->processId(), QFileInfo(dir.Path()).canonicalFilePath());
            writer->waitForFinished(0);
        }
        QThread::msleep(static_cast<unsigned long>(random.bounded(fullRunMs / 2 + 1)));
        writer->kill();
        ASSERT_TRUE(writer->state() == QProcess::NotRunning || writer->waitForFinished(HangMs(10000)));
        killedAtWork += atWork && writer->exitStatus() == QProcess::CrashExit;

        const QByteArray bytes = TempDir::ReadBytes(path);
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes)
            << "round " << round << ": a mix of " << bytes.size() << " bytes";
        (bytes == oldBytes ? keptOld : gotNew)++;
        QStringList entries = dir.Entries();
        ASSERT_TRUE(entries.removeOne("big.txt")) << "round " << round;
        if (!entries.isEmpty()) {
            ASSERT_EQ(entries.size(), 1) << "round " << round << ": " << qPrintable(entries.join(u' '));
            ASSERT_TRUE(temporary.match(entries.first()).hasMatch()) << qPrintable(entries.first());
            const QByteArray left = TempDir::ReadBytes(dir.File(entries.first()));
            EXPECT_TRUE(left == oldBytes || newBytes.startsWith(left)) << "round " << round;
            ASSERT_TRUE(QFile::remove(dir.File(entries.first())));
            ++leftovers;
        }
    }
    std::printf("full save %d ms; killed writers left old %d, new %d; killed at work %d; temporary files left %d\n",
                fullRunMs, keptOld, gotNew, killedAtWork, leftovers);
    EXPECT_GT(killedAtWork, 0) << "no kill landed while the writer was at work";
}

TEST(StoreProcesses, FileThatCannotBeReadIsNeverRewritten)
{
    // Permission bits do not stop root, so the helper gives up root first.
    TempDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.Path()).constData(), 0777), 0);
    const QString path = dir.File("log.txt");
    TempDir::WriteBytes(path, "line one\r\nline two\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0000), 0);

    const QString loaded = RunHelper({"--as-nobody", "load", path});
    EXPECT_EQ(loaded, "failed\n");
    RunHelper({"--as-nobody", "append", path, "1", "new"});
    // Readable again, so that a test run by a user other than root can look.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(TempDir::ReadBytes(path), "line one\r\nline two\r\n");
    EXPECT_EQ(dir.Entries(), QStringList({"log.txt"}));
}

class StoreOnTmpfs : public TmpfsTest
{ };

TEST_F(StoreOnTmpfs, ReadOnlyDiskFailsPromptly)
{
    const QString path = folder + QStringLiteral("/Программа.ini");
    ASSERT_TRUE(saveLines(Numbered("old", 3), FilePlace::of(path)));
    const QByteArray oldBytes = TempDir::ReadBytes(path);
    if (!mount.RemountReadOnly())
        GTEST_SKIP() << "cannot remount the tmpfs read-only";

    const std::pair<const char *, std::function<void()>> steps[] = {
        {"save",
         [&] { EXPECT_EQ(saveLines(Numbered("new", 3), FilePlace::of(path)).error(), FileError::ReadOnlyDisk); }},
        {"append", [&] { EXPECT_EQ(appendLine(FilePlace::of(path), "new").error(), FileError::ReadOnlyDisk); }},
        {"save a new file",
         [&] {
             EXPECT_EQ(saveLines(Numbered("new", 3), FilePlace::of(folder + "/other.ini")).error(),
                       FileError::ReadOnlyDisk);
         }},
        {"create",
         [&] {
             EXPECT_EQ(createFileIfMissing(FilePlace::of(folder + "/other.ini")).error(), FileError::ReadOnlyDisk);
         }},
    };
    // A read-only disk is no lock held by someone: no waiting it out.
    for (const auto &[what, step] : steps)
        EXPECT_LE(workOf(step).lockTries, 1) << what;

    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    LineList list;
    EXPECT_TRUE(loadLines(list, FilePlace::of(path)));
    EXPECT_EQ(list, Numbered("old", 3));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Программа.ini")}));
}

TEST_F(StoreOnTmpfs, FullDiskKeepsTheOldFile)
{
    const QString path = folder + "/log.txt";
    ASSERT_TRUE(saveLines(Numbered("old", 100), FilePlace::of(path)));
    const QByteArray oldBytes = TempDir::ReadBytes(path);

    // Fill what is left of the disk.
    {
        QFile filler(folder + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
    }

    // Both a write too large for any buffer and one small enough to sit in
    // a buffer until the commit must fail and leave the old bytes.
    EXPECT_EQ(saveLines(Numbered("new", 2000), FilePlace::of(path)).error(), FileError::DiskFull);
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    EXPECT_EQ(saveLines(Numbered("new", 1), FilePlace::of(path)).error(), FileError::DiskFull);
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    // An appended line takes no new file, only room after the old bytes: one
    // longer than a memory page cannot fit, and what part of it got in is cut
    // off again.
    EXPECT_EQ(appendLine(FilePlace::of(path), QString(5000, u'x')).error(), FileError::DiskFull);
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"filler", "log.txt"}));
}

TEST(StoreProcesses, KillAtTheRenameLeavesNothingForLong)
{
    TempDir dir;
    const QString path = dir.File("big.txt");
    ASSERT_TRUE(saveLines(Numbered("old", 1000), FilePlace::of(path)));
    const QByteArray oldBytes = TempDir::ReadBytes(path);

    std::unique_ptr<QProcess> writer(StartHelper({"--kill-at-rename", "save", path, "1000", "new"}));
    ASSERT_TRUE(writer->waitForFinished(HangMs(30000)));
    ASSERT_EQ(writer->exitStatus(), QProcess::CrashExit) << "the helper was not killed at its rename";
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    const QStringList left = dir.Entries();
    std::printf("left after the kill: %s\n", qPrintable(left.join(u' ')));
    ASSERT_EQ(left.size(), 2) << "the kill left no temporary file, so it did not hit at the rename";

    // A fresh leftover may belong to a writer still at work and stays; once
    // it is older than a minute, the next start removes it.
    createFileIfMissing(FilePlace::of(path));
    EXPECT_EQ(dir.Entries(), left);
    for (const QString &name : left) {
        if (name == "big.txt")
            continue;
        const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.File(name)).constData(), times, 0), 0);
    }
    createFileIfMissing(FilePlace::of(path));
    EXPECT_EQ(dir.Entries(), QStringList({"big.txt"}));
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
}

TEST(StoreProcesses, StoppedLockHolderMakesTheStoreReportBusy)
{
    TempDir dir;
    const QString path = dir.File(QStringLiteral("История.txt"));
    TempDir::WriteBytes(path, "old\r\n");
    std::unique_ptr<QProcess> holder(StartHelper({"hold", dir.Path()}));
    ASSERT_TRUE(holder->waitForReadyRead(HangMs(10000)));
    ASSERT_EQ(holder->readAll(), "held\n");
    ASSERT_EQ(::kill(pid_t(holder->processId()), SIGSTOP), 0);

    FileResult busy;
    EXPECT_EQ(workOf([&] { busy = appendLine(FilePlace::of(path), "line"); }).lockTries, kStoreLockTries);
    EXPECT_EQ(busy.error(), FileError::LockBusy);
    EXPECT_TRUE(busy.isRetryable());
    EXPECT_EQ(TempDir::ReadBytes(path), "old\r\n");

    // Once the holder goes on and lets go, the same line gets in.
    ASSERT_EQ(::kill(pid_t(holder->processId()), SIGCONT), 0);
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(HangMs(10000)));
    EXPECT_TRUE(appendLine(FilePlace::of(path), "line"));
    EXPECT_EQ(TempDir::ReadBytes(path), "old\r\nline\r\n");
}

TEST(StoreProcesses, KillDuringAppendsLeavesEveryEarlierLine)
{
    TempDir dir;
    const QString path = dir.File("log.txt");
    const QByteArray old = "old 1\r\nold 2\r\n";
    RandomSource random(77);
    for (int round = 0; round < 10; ++round) {
        TempDir::WriteBytes(path, old);
        // Far more lines than it can write before the kill.
        std::unique_ptr<QProcess> writer(StartHelper({"append", path, "100000000", "K"}));
        // Killed once its first line is in, and a little later.
        for (QDeadlineTimer hang(HangMs(30000)); QFileInfo(path).size() <= old.size() && !hang.hasExpired();)
            QThread::usleep(200);
        QThread::msleep(static_cast<unsigned long>(random.bounded(300)));
        writer->kill();
        ASSERT_TRUE(writer->waitForFinished(HangMs(10000)));
        ASSERT_EQ(writer->exitStatus(), QProcess::CrashExit)
            << "round " << round << ": the writer ended before the kill";

        const QByteArray bytes = TempDir::ReadBytes(path);
        ASSERT_TRUE(bytes.startsWith(old)) << "round " << round;
        // Whole lines "K 0", "K 1", ... in order; at most the last one cut.
        const QList<QByteArray> lines = bytes.mid(old.size()).split('\n');
        ASSERT_GE(lines.size(), 2) << "round " << round << ": not one whole line before the kill";
        for (int i = 0; i + 1 < lines.size(); ++i)
            ASSERT_EQ(lines[i], "K " + QByteArray::number(i) + '\r') << "round " << round;
        EXPECT_TRUE(("K " + QByteArray::number(lines.size() - 1) + '\r').startsWith(lines.last())) << "round " << round;

        // The next line starts on a line of its own.
        ASSERT_TRUE(appendLine(FilePlace::of(path), "next"));
        EXPECT_TRUE(TempDir::ReadBytes(path).endsWith(lines.last().isEmpty() ? "\nnext\r\n" : "\r\nnext\r\n"));
        EXPECT_EQ(dir.Entries(), QStringList({"log.txt"}));
    }
}

TEST(StoreProcesses, HugeSparseFilesNeedLittleMemory)
{
    TempDir dir;
    constexpr qint64 kTerabyte = qint64(1) << 40;
    const QString log = dir.File(QStringLiteral("История.txt"));
    const QString ini = dir.File(QStringLiteral("Программа.ini"));
    for (const QString &path : {log, ini}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kTerabyte)) << "this file system holds no 1 TB sparse file";
    }
    const auto peakOf = [](const QString &output) {
        const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? -1 : lines.last().section(u' ', 1).toLongLong();
    };
    // The same calls on small files give the helper's own footprint, which a
    // sanitizer build multiplies with its bookkeeping and its threads' stacks:
    // the huge files may add only a little to it.
    const QString smallLog = dir.File(QStringLiteral("small.txt"));
    const QString smallIni = dir.File(QStringLiteral("small.ini"));
    TempDir::WriteBytes(smallLog, "");
    TempDir::WriteBytes(smallIni, "count=4\r\n");
    const qint64 ownAppend = peakOf(RunHelper({"--report-peak", "append", smallLog, "3", "line"}));
    const qint64 ownLoad = peakOf(RunHelper({"--report-peak", "load", smallIni}));
    ASSERT_GT(ownAppend, 0);
    ASSERT_GT(ownLoad, 0);

    const QString appended = RunHelper({"--report-peak", "append", log, "3", "line"});
    const QString loaded = RunHelper({"--report-peak", "load", ini});
    EXPECT_TRUE(loaded.startsWith("failed\n")) << loaded.toStdString();
    std::printf("peak memory: append to a 1 TB log %lld KB (small log %lld KB), load of a 1 TB settings file %lld KB "
                "(small file %lld KB)\n",
                peakOf(appended), ownAppend, peakOf(loaded), ownLoad);
    constexpr qint64 kMarginKb = 16 * 1024;
    EXPECT_LT(peakOf(appended), ownAppend + kMarginKb);
    EXPECT_LT(peakOf(loaded), ownLoad + kMarginKb);
    EXPECT_EQ(QFileInfo(log).size(), kTerabyte + 2 + 3 * 8);
    EXPECT_EQ(QFileInfo(ini).size(), kTerabyte);
}

TEST(StoreProcesses, WritableFilesInAFolderThePlayerMayNotWrite)
{
    // Root owns the folder, or it is a sticky shared one; the files are
    // writable by everyone. The settings are written in place, the log is
    // appended to, and no other entry appears.
    struct Case
    {
        const char *what;
        mode_t folderMode;
        uid_t fileOwner;
    };
    constexpr uid_t kNobody = 65534;
    const Case cases[] = {
        {"root's 0755 folder", 0755, 0},
        {"sticky 1777 folder, root's files", 01777, 0},
        {"sticky 1777 folder, the player's own files", 01777, kNobody},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up the folder and switch to an unprivileged user";
    for (const Case &c : cases) {
        TempDir dir;
        const QString folder = dir.File("shared");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(dir.Path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        const QString ini = folder + QStringLiteral("/Программа.ini");
        const QString log = folder + QStringLiteral("/История.txt");
        for (const QString &path : {ini, log}) {
            TempDir::WriteBytes(path, "old line that is longer than the new ones\r\n");
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.fileOwner, c.fileOwner), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        }

        EXPECT_EQ(RunHelper({"--as-nobody", "save", ini, "2", "new"}), "") << c.what;
        EXPECT_EQ(RunHelper({"--as-nobody", "append", log, "2", "new"}), "") << c.what;
        EXPECT_EQ(TempDir::ReadBytes(ini), SavedByHelper("new", 2)) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(log), "old line that is longer than the new ones\r\nnew 0\r\nnew 1\r\n") << c.what;
        for (const QString &path : {ini, log}) {
            struct stat info
            { };
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, c.fileOwner) << c.what;
            EXPECT_EQ(info.st_mode & 07777, 0666u) << c.what;
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({QStringLiteral("История.txt"), QStringLiteral("Программа.ini")}))
            << c.what;
    }
}
