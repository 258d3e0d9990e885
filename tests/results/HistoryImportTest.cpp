// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The history log taken into the results database: the games its lines
// tell of, whatever else the log holds; the same games whatever the step
// size and wherever a run stops; a 1 TB sparse log read only where it has
// data; once only; and the log never written.

#include "results/HistoryImport.h"

#include "platform/TextCodec.h"

#include "StoreTestHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kLogName = QStringLiteral("История.txt");

QByteArray Cp1251(QStringView text)
{
    return encodeCp1251(text);
}

// A game as a line of text: player, started, outcome, lanes, delay,
// lanes climbed, lost lane ("-" for unknown).
QString GameText(const StoredGame &stored)
{
    const auto value = [](std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    const GameRecord &game = stored.game;
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(game.player, stored.startedText.left(19), outcomeName(game.outcome), sourceName(game.source),
             value(game.lanes), value(game.startDelayMs), value(game.lanesClimbed), value(game.lostLane));
}

struct ImportRun
{
    FileResult result;
    bool importing = false;
    int steps = 0;
    qint64 bytesRead = 0;
    QStringList games;
};

// Begins the import in `dir` and runs steps of `stepBytes` until it is done,
// or `maxSteps` steps (then the database is closed, as at an exit).
ImportRun RunImport(const TempDir &dir, qint64 stepBytes = HistoryImport::kStepBytes, int maxSteps = 1 << 30)
{
    ImportRun run;
    ResultsDatabase db;
    const FilePlace log {dir.Path(), kLogName};
    run.result = HistoryImport::begin(db, dir.Path(), kResultsFileName, log, run.importing);
    if (!run.result || !run.importing)
        return run;
    HistoryImport::Progress progress;
    while (!progress.done && run.steps < maxSteps) {
        run.result = HistoryImport::step(db, log, progress, stepBytes);
        if (!run.result)
            return run;
        ++run.steps;
        run.bytesRead += progress.bytesRead;
    }
    return run;
}

QStringList GamesIn(const TempDir &dir)
{
    QStringList games;
    ResultsDatabase db;
    if (db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadOnly))
        db.forEachGame([&](const StoredGame &game) { games.append(GameText(game)); });
    return games;
}

// A log of three players' sessions, with what the program writes and what
// else a log may hold.
QByteArray SampleLog()
{
    QByteArray log;
    log += Cp1251(u"   Победа!\r\n");  // before any name line: no player
    log += Cp1251(u"   Параметры: count = 9; interval = 9\r\n");
    log += Cp1251(u"Аня :> 01.02.2025 10:11:12\r\n");
    log += Cp1251(u"   Победа!\r\n");  // no settings line since the name line
    log += Cp1251(u"   Параметры: count = 5; interval = 0\r\n");
    log += Cp1251(u"   Поражение! 2 полоса сверху.\r\n");
    log += QByteArray("junk \x01\x02 line\r\n");           // ends Аня's run
    log += Cp1251(u"   Поражение! 4 полоса сверху.\r\n");  // no one's
    log += Cp1251(u"Борис :> 02.02.2025 10:11:12\r\n");
    log += Cp1251(u"   Параметры: count = 3; interval = 250\n");           // a lone LF
    log += Cp1251(u"   Победа!\r");                                        // a lone CR
    log += Cp1251(QStringView(u"Вера\0 :> 01.01.2025 01:01:01\r\n", 30));  // a NUL: junk
    log += Cp1251(u"   Победа!\r\n");                                      // no one's
    log += Cp1251(u"Гена :> 03.03.2025 03:03:03\r\n");
    log += QByteArray(5000, 'x') + "\r\n";                // too long a line
    log += Cp1251(u"   Победа!\r\n");                     // no one's
    log += Cp1251(u"a :> b :> 03.04.2025 05:06:07\r\n");  // " :> " in the name
    log += Cp1251(u"   Поражение! 1 полоса сверху.\r\n");
    log += Cp1251(u"   Победа!");  // cut short: no line end
    return log;
}

const QStringList kSampleGames {
    "Аня|2025-02-01T10:11:12|won|imported|-|-|-|-",
    "Аня|2025-02-01T10:11:12|lost|imported|5|0|3|2",
    "Борис|2025-02-02T10:11:12|won|imported|3|250|3|-",
    "a :> b|2025-04-03T05:06:07|lost|imported|-|-|-|1",
};

}  // namespace

TEST(HistoryImport, TheLogsGamesBecomeImportedGamesAndTheRestIsSkipped)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File(kLogName), SampleLog());

    const ImportRun run = RunImport(dir);

    ASSERT_TRUE(run.result) << fileErrorName(run.result.error());
    EXPECT_TRUE(run.importing);
    EXPECT_EQ(GamesIn(dir), kSampleGames);
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kLogName)), SampleLog());
}

TEST(HistoryImport, StepsOfAnySizeAndAStopHalfWayTakeTheSameGamesOnce)
{
    for (const qint64 stepBytes : {qint64(1), qint64(4099), qint64(5003)}) {
        TempDir dir;
        TempDir::WriteBytes(dir.File(kLogName), SampleLog().repeated(3));
        // Stopped after two steps, as by an exit; the next start goes on.
        const ImportRun first = RunImport(dir, stepBytes, 2);
        ASSERT_TRUE(first.result);
        const ImportRun second = RunImport(dir, stepBytes);
        ASSERT_TRUE(second.result);
        EXPECT_TRUE(second.importing);
        // Done: a third start takes in nothing.
        const ImportRun third = RunImport(dir, stepBytes);
        EXPECT_FALSE(third.importing);

        EXPECT_EQ(GamesIn(dir), kSampleGames + kSampleGames + kSampleGames) << stepBytes;
    }
}

TEST(HistoryImport, NothingIsTakenInWhereTheDatabaseIsThereOrTheLogIsEmpty)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File(kLogName), QByteArray());
    EXPECT_FALSE(RunImport(dir).importing);
    // No database made for an empty log.
    EXPECT_EQ(dir.Entries(), QStringList({kLogName}));

    TempDir::WriteBytes(dir.File(kLogName), SampleLog());
    TempDir::WriteBytes(dir.File(kResultsFileName), QByteArray());
    const ImportRun run = RunImport(dir);
    EXPECT_TRUE(run.result);
    EXPECT_FALSE(run.importing);
    EXPECT_TRUE(GamesIn(dir).isEmpty());
}

TEST(HistoryImport, OnlyWhatTheLogHeldWhenItBeganIsTakenIn)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File(kLogName), SampleLog() + "\r\n");
    ImportRun first = RunImport(dir, 4099, 1);
    ASSERT_TRUE(first.result);
    // This run's own games go to the log meanwhile: they are recorded as played.
    QFile log(dir.File(kLogName));
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write(Cp1251(u"Вера :> 05.05.2025 05:05:05\r\n   Победа!\r\n"));
    log.close();

    ASSERT_TRUE(RunImport(dir).result);

    // The line end after the log's last, cut-short line makes it whole.
    EXPECT_EQ(GamesIn(dir), kSampleGames + QStringList({"a :> b|2025-04-03T05:06:07|won|imported|-|-|-|-"}));
}

TEST(HistoryImport, ASparseTerabyteLogIsReadOnlyWhereItHasData)
{
    TempDir dir;
    const QByteArray head = Cp1251(u"Аня :> 01.02.2025 10:11:12\r\n   Победа!\r\n   Поражение! 4 полоса");
    const QByteArray tail = Cp1251(u" сверху.\r\nБорис :> 02.02.2025 10:11:12\r\n   Поражение! 3 полоса сверху.\r\n");
    const qint64 terabyte = qint64(1) << 40;
    {
        const UniqueFd fd(::open(Encoded(dir.File(kLogName)).constData(), O_WRONLY | O_CREAT, 0600));
        ASSERT_TRUE(fd.isValid());
        ASSERT_EQ(::pwrite(fd.get(), head.constData(), size_t(head.size()), 0), head.size());
        if (::pwrite(fd.get(), tail.constData(), size_t(tail.size()), off_t(terabyte)) != tail.size())
            GTEST_SKIP() << "this file system takes no file of 1 TB";
    }

    const ImportRun run = RunImport(dir);

    ASSERT_TRUE(run.result) << fileErrorName(run.result.error());
    // The line the hole cuts in two is junk; what follows it is taken in.
    EXPECT_EQ(GamesIn(dir),
              QStringList(
                  {"Аня|2025-02-01T10:11:12|won|imported|-|-|-|-", "Борис|2025-02-02T10:11:12|lost|imported|-|-|-|3"}));
    EXPECT_LT(run.bytesRead, 1 << 20);
}

// A name line that cannot be read ends the run of the one before it: the
// games up to the next name line read are no known player's. A value the
// game was never played with is unknown, the game taken in all the same.
TEST(HistoryImport, AnUnreadNameLineEndsTheRunBeforeItAndValuesOutOfRangeAreUnknown)
{
    const QByteArray before = Cp1251(u"Аня :> 01.02.2025 10:11:12\r\n   Победа!\r\n");
    const QByteArray after = Cp1251(u"   Победа!\r\n   Поражение! 1 полоса сверху.\r\n"
                                    u"Вера :> 02.02.2025 10:00:00\r\n   Победа!\r\n");
    const QStringList runsEnded {"Аня|2025-02-01T10:11:12|won|imported|-|-|-|-",
                                 "Вера|2025-02-02T10:00:00|won|imported|-|-|-|-"};
    const QString anya = QStringLiteral("Аня|2025-02-01T10:11:12|");
    const struct
    {
        const char *what;
        QByteArray log;
        qint64 holeBytes;  // a hole of that size after `log`, then `after`
        QStringList games;
    } cases[] = {
        {"no 31 February", before + Cp1251(u"Борис :> 31.02.2025 10:00:00\r\n") + after, 0, runsEnded},
        {"no minute 61", before + Cp1251(u"Борис :> 01.02.2025 00:61:00\r\n") + after, 0, runsEnded},
        {"a NUL in the name", before + Cp1251(QStringView(u"Бо\0рис :> 01.02.2025 10:00:00\r\n", 31)) + after, 0,
         runsEnded},
        {"a name line of 10,000 characters",
         before + QByteArray(9977, 'x') + Cp1251(u" :> 01.02.2025 10:00:00\r\n") + after, 0, runsEnded},
        {"junk", before + "??\r\n" + after, 0, runsEnded},
        // The line the hole's end cuts is junk, and so is no one's game.
        {"the end of a sparse hole", before, 1 << 20, runsEnded},
        {"the settings line of an ended run",
         before + "??\r\n" + Cp1251(u"   Параметры: count = 5; interval = 100\r\n") + after, 0, runsEnded},
        {"lanes and delay out of range",
         before
             + Cp1251(u"   Параметры: count = -5; interval = -7\r\n   Победа!\r\n   Поражение! 2 полоса сверху.\r\n"
                      u"   Параметры: count = 13; interval = 501\r\n   Победа!\r\n"
                      u"   Параметры: count = 2; interval = 9\r\n   Победа!\r\n"),
         0,
         {anya + "won|imported|-|-|-|-", anya + "won|imported|-|-|-|-", anya + "lost|imported|-|-|-|2",
          anya + "won|imported|-|-|-|-", anya + "won|imported|-|-|-|-"}},
        {"lanes and delay at the ends of their ranges",
         before
             + Cp1251(u"   Параметры: count = 3; interval = 10\r\n   Победа!\r\n"
                      u"   Параметры: count = 12; interval = 500\r\n   Поражение! 12 полоса сверху.\r\n"
                      u"   Параметры: count = 4; interval = 0\r\n   Поражение! 4 полоса сверху.\r\n"),
         0,
         {anya + "won|imported|-|-|-|-", anya + "won|imported|3|10|3|-", anya + "lost|imported|12|500|0|12",
          anya + "lost|imported|4|0|0|4"}},
        {"a lane the game had not",
         before
             + Cp1251(u"   Поражение! 0 полоса сверху.\r\n   Поражение! 256 полоса сверху.\r\n"
                      u"   Поражение! 257 полоса сверху.\r\n   Параметры: count = 4; interval = 200\r\n"
                      u"   Поражение! 5 полоса сверху.\r\n"),
         0,
         {anya + "won|imported|-|-|-|-", anya + "lost|imported|-|-|-|-", anya + "lost|imported|-|-|-|256",
          anya + "lost|imported|-|-|-|-", anya + "lost|imported|4|200|-|-"}},
    };
    for (const auto &c : cases) {
        TempDir dir;
        {
            const UniqueFd fd(::open(Encoded(dir.File(kLogName)).constData(), O_WRONLY | O_CREAT, 0600));
            ASSERT_TRUE(fd.isValid());
            ASSERT_EQ(::pwrite(fd.get(), c.log.constData(), size_t(c.log.size()), 0), c.log.size());
            if (c.holeBytes > 0) {
                ASSERT_EQ(
                    ::pwrite(fd.get(), after.constData(), size_t(after.size()), off_t(c.log.size() + c.holeBytes)),
                    after.size());
            }
        }
        // In steps of one byte too: a run ended in one step stays ended in the next.
        for (const qint64 stepBytes : {HistoryImport::kStepBytes, qint64(1)}) {
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(dir.File(kResultsFileName) + QLatin1String(suffix));
            const ImportRun run = RunImport(dir, stepBytes);
            ASSERT_TRUE(run.result) << c.what;
            EXPECT_EQ(GamesIn(dir), c.games) << c.what << ", steps of " << stepBytes;
        }
    }
}
