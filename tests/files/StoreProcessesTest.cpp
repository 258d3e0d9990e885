// The store against real processes and real file systems: two programs
// appending at once, a writer killed part way, a read-only and a full disk.

#include "files/TextFileStore.h"

#include "platform/RandomSource.h"

#include "TempDir.h"
#include "TmpfsMount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

const QString kHelper = QStringLiteral(STORE_HELPER_PATH);

QProcess *StartHelper(const QStringList &args)
{
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(kHelper, args);
    EXPECT_TRUE(process->waitForStarted(5000)) << process->errorString().toStdString();
    return process;
}

QString RunHelper(const QStringList &args)
{
    std::unique_ptr<QProcess> process(StartHelper(args));
    EXPECT_TRUE(process->waitForFinished(30000));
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

}  // namespace

TEST(StoreProcesses, TwoAppendersLoseNoLine)
{
    TempDir dir;
    const QString path = dir.File(QStringLiteral("История.txt"));
    constexpr int kLines = 200;
    std::unique_ptr<QProcess> a(StartHelper({"append", path, QString::number(kLines), "A"}));
    std::unique_ptr<QProcess> b(StartHelper({"append", path, QString::number(kLines), "B"}));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);

    LineList list;
    ASSERT_TRUE(LoadLines(list, path));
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
    ASSERT_TRUE(SaveLines(Numbered("old", kLines), path));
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
    for (int round = 0; round < 25; ++round) {
        TempDir::WriteBytes(path, oldBytes);
        std::unique_ptr<QProcess> writer(StartHelper(args));
        QThread::msleep(static_cast<unsigned long>(random.bounded(fullRunMs + 10)));
        writer->kill();
        ASSERT_TRUE(writer->waitForFinished(10000));

        const QByteArray bytes = TempDir::ReadBytes(path);
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes)
            << "round " << round << ": a mix of " << bytes.size() << " bytes";
        (bytes == oldBytes ? keptOld : gotNew)++;
        ASSERT_EQ(dir.Entries(), QStringList({"big.txt"})) << "round " << round;
    }
    std::printf("full save %d ms; killed writers left old %d, new %d\n", fullRunMs, keptOld, gotNew);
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
    EXPECT_EQ(TempDir::ReadBytes(path), "line one\r\nline two\r\n");
    EXPECT_EQ(dir.Entries(), QStringList({"log.txt"}));
}

TEST(StoreProcesses, ReadOnlyDiskFailsPromptly)
{
    TempDir dir;
    const QString folder = dir.File("mnt");
    ASSERT_TRUE(QDir().mkdir(folder));
    TmpfsMount mount(folder, "size=64k");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)";
    const QString path = folder + QStringLiteral("/Программа.ini");
    ASSERT_TRUE(SaveLines(Numbered("old", 3), path));
    const QByteArray oldBytes = TempDir::ReadBytes(path);
    if (!mount.RemountReadOnly())
        GTEST_SKIP() << "cannot remount the tmpfs read-only";

    const std::pair<const char *, std::function<void()>> steps[] = {
        {"save", [&] { EXPECT_FALSE(SaveLines(Numbered("new", 3), path)); }},
        {"append", [&] { AppendLine(path, "new"); }},
        {"save a new file", [&] { EXPECT_FALSE(SaveLines(Numbered("new", 3), folder + "/other.ini")); }},
        {"create", [&] { CreateFileIfMissing(folder + "/other.ini"); }},
    };
    for (const auto &[what, step] : steps) {
        QElapsedTimer clock;
        clock.start();
        step();
        EXPECT_LT(clock.elapsed(), 100) << what;
    }

    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    LineList list;
    EXPECT_TRUE(LoadLines(list, path));
    EXPECT_EQ(list, Numbered("old", 3));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Программа.ini")}));
}

TEST(StoreProcesses, FullDiskKeepsTheOldFile)
{
    TempDir dir;
    const QString folder = dir.File("mnt");
    ASSERT_TRUE(QDir().mkdir(folder));
    TmpfsMount mount(folder, "size=64k");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)";
    const QString path = folder + "/log.txt";
    ASSERT_TRUE(SaveLines(Numbered("old", 100), path));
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
    EXPECT_FALSE(SaveLines(Numbered("new", 2000), path));
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    EXPECT_FALSE(SaveLines(Numbered("new", 1), path));
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    AppendLine(path, "one more line that does not fit");
    EXPECT_EQ(TempDir::ReadBytes(path), oldBytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"filler", "log.txt"}));
}
