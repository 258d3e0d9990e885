// A hostile neighbour racing the store: entries swapped under the file's
// name while a write is under way must never be followed, written or
// replaced.

#include "files/TextFileStore.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat Lstat(const QString &path)
{
    struct stat info
    { };
    if (::lstat(Encoded(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// Exchanges two entries of a folder as fast as it can until stopped, so the
// file's name holds the regular file one moment and the intruder the next.
class Swapper
{
public:
    Swapper(const QString &folder, const QString &a, const QString &b)
        : m_folder(::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_a(Encoded(a)),
          m_b(Encoded(b)),
          m_thread([this] { run(); })
    { }
    ~Swapper()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_folder);
    }

private:
    void run()
    {
        while (!m_stop) {
            // An even number of exchanges per pass, so stopping leaves no bias.
            ::renameat2(m_folder, m_a.constData(), m_folder, m_b.constData(), RENAME_EXCHANGE);
            ::renameat2(m_folder, m_a.constData(), m_folder, m_b.constData(), RENAME_EXCHANGE);
        }
    }

    int m_folder;
    QByteArray m_a;
    QByteArray m_b;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

struct RaceFigures
{
    int tries = 0;
    int written = 0;   // calls that reported success
    int followed = 0;  // the file outside the folder was written
    int replaced = 0;  // the intruder is gone from the folder
};

enum class Intruder { Symlink, Fifo };

// One round: a log of `logBytes` bytes and an intruder, exchanged with each
// other while the store saves and appends under the log's name.
void RaceRound(Intruder intruder, qint64 logBytes, int calls, RaceFigures &figures)
{
    TempDir root;
    const QString app = root.File("app");
    const QString outside = root.File("outside");
    ASSERT_TRUE(QDir().mkdir(app) && QDir().mkdir(outside));
    const QString secret = outside + "/secret.txt";
    TempDir::WriteBytes(secret, "secret\r\n");
    const QString log = app + "/log.txt";
    const QString other = app + "/intruder";
    QByteArray old;
    while (old.size() < logBytes)
        old += "an old line of the log, long enough\r\n";
    TempDir::WriteBytes(log, old);
    if (intruder == Intruder::Symlink)
        ASSERT_EQ(::symlink(Encoded(secret).constData(), Encoded(other).constData()), 0);
    else
        ASSERT_EQ(::mkfifo(Encoded(other).constData(), 0644), 0);
    const ino_t intruderInode = Lstat(other).st_ino;

    {
        Swapper swapper(app, "log.txt", "intruder");
        LineList list;
        list.append("saved");
        for (int i = 0; i < calls; ++i) {
            const FileResult result = i % 2 ? saveLines(list, log) : appendLine(log, "appended");
            ++figures.tries;
            figures.written += result.isOk();
        }
    }
    QDir::setCurrent("/");
    if (TempDir::ReadBytes(secret) != "secret\r\n")
        ++figures.followed;
    const bool kept = Lstat(log).st_ino == intruderInode || Lstat(other).st_ino == intruderInode;
    if (!kept)
        ++figures.replaced;
}

void RunRace(Intruder intruder, const char *what)
{
    RaceFigures figures;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        // Small and large logs: a larger one keeps a writer busy for longer.
        RaceRound(intruder, round % 2 ? 2'000'000 : 200, 6, figures);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("%s: %d store calls in %d rounds, %d of them wrote; rounds with the outside file written %d, with "
                "the intruder replaced %d\n",
                what, figures.tries, kRounds, figures.written, figures.followed, figures.replaced);
    EXPECT_EQ(figures.followed, 0);
    EXPECT_EQ(figures.replaced, 0);
}

}  // namespace

TEST(StoreRaces, SymlinkSwappedInIsNeitherFollowedNorReplaced)
{
    RunRace(Intruder::Symlink, "symlink");
}

TEST(StoreRaces, FifoSwappedInIsNotReplaced)
{
    RunRace(Intruder::Fifo, "FIFO");
}
