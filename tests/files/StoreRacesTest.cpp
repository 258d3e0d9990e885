// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A hostile neighbour racing the store: entries swapped under the file's
// name while a write is under way must never be followed, written or
// replaced.

#include "files/TextFileStore.h"

#include "StoreTestHelpers.h"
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
    ~Swapper() { stop(); }

    // Stops the exchanges; the number made, or -1 when one failed.
    long stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            ::close(m_folder);
        }
        return m_failed ? -1 : m_exchanges;
    }

private:
    void run()
    {
        while (!m_stop && !m_failed) {
            // An even number of exchanges per pass, so stopping leaves no bias.
            for (int i = 0; i < 2; ++i) {
                if (::renameat2(m_folder, m_a.constData(), m_folder, m_b.constData(), RENAME_EXCHANGE) != 0)
                    m_failed = true;
                else
                    ++m_exchanges;
            }
        }
    }

    int m_folder;
    QByteArray m_a;
    QByteArray m_b;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_failed {false};
    long m_exchanges = 0;
    std::thread m_thread;
};

struct RaceFigures
{
    int tries = 0;
    int written = 0;  // calls that reported success
    int refused = 0;  // calls that met the intruder under the name and gave up
    long exchanges = 0;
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
            const FileResult result
                = i % 2 ? saveLines(list, FilePlace::of(log)) : appendLine(FilePlace::of(log), "appended");
            ++figures.tries;
            figures.written += result.isOk();
            figures.refused += !result.isOk();
        }
        const long exchanges = swapper.stop();
        ASSERT_GE(exchanges, 0) << "an exchange of the log and the intruder failed, so no race was run";
        figures.exchanges += exchanges;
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
    // At least 40 rounds, and more until the store has both met the intruder
    // under the log's name and found the log there: a race both ways. Only a
    // hang (a swapper that never runs) reaches the last round.
    constexpr int kRounds = 40;
    constexpr int kMostRounds = 400;
    int round = 0;
    for (; round < kMostRounds && (round < kRounds || figures.written == 0 || figures.refused == 0); ++round) {
        // Small and large logs: a larger one keeps a writer busy for longer.
        RaceRound(intruder, round % 2 ? 2'000'000 : 200, 6, figures);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("%s: %ld exchanges, %d store calls in %d rounds, %d of them wrote, %d met the intruder; rounds with "
                "the outside file written %d, with the intruder replaced %d\n",
                what, figures.exchanges, figures.tries, round, figures.written, figures.refused, figures.followed,
                figures.replaced);
    EXPECT_GT(figures.written, 0) << "the store never found the log under its name";
    EXPECT_GT(figures.refused, 0) << "the store never met the intruder under the log's name";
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
