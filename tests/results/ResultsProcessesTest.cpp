// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results database against other processes and a full disk: a writer
// killed mid-way leaves a sound file with every game it finished, two
// writers at once both get every game in, and a full disk drops only the
// game that did not fit.

#include "results/ResultsDatabase.h"

#include "StoreTestHelpers.h"
#include "TempDir.h"
#include "TmpfsMount.h"
#include "WaitUntil.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

std::unique_ptr<QProcess> StartRecorder(const QString &folder, int count, const QString &player,
                                        const QStringList &options = {})
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(StoreHelperPath(), options + QStringList {"record", folder, QString::number(count), player});
    EXPECT_TRUE(process->waitForStarted(HangMs(30000))) << process->errorString().toStdString();
    return process;
}

// "ok", or what SQLite's own check finds wrong.
QString IntegrityOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &query, nullptr);
    QString answer;
    if (sqlite3_step(query) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return answer;
}

// Games by player, and how many of them have all their 20 presses.
struct Counted
{
    std::map<QString, int> games;
    int whole = 0;
};

Counted CountRecorded(const QString &folder)
{
    Counted counted;
    ResultsDatabase db;
    EXPECT_TRUE(db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadOnly));
    std::map<qint64, int> presses;
    db.forEachPress([&](const StoredPress &press) { ++presses[press.game]; });
    db.forEachGame([&](const StoredGame &game) {
        ++counted.games[game.game.player];
        if (presses[game.id] == 20)
            ++counted.whole;
    });
    return counted;
}

GameRecord GameWithPresses(int presses)
{
    GameRecord game;
    game.player = QStringLiteral("Аня");
    game.started = QDateTime::currentDateTime();
    game.outcome = GameOutcome::Won;
    for (int i = 0; i < presses; ++i)
        game.presses.append({1, 100, PressPhase::Lit, 123'456, true});
    return game;
}

}  // namespace

// Killed at a flush well into its games, in the middle of writing one: a
// game is there whole or not at all.
TEST(ResultsProcesses, AWriterKilledMidWayLeavesASoundFileWithEveryGameItFinished)
{
    TempDir dir;
    const std::unique_ptr<QProcess> writer
        = StartRecorder(dir.Path(), 1'000'000, QStringLiteral("killed"), {"--kill-at-sync", "200"});
    ASSERT_TRUE(writer->waitForFinished(HangMs(120000)));
    ASSERT_EQ(writer->exitStatus(), QProcess::CrashExit);
    const int finished = int(writer->readAllStandardOutput().count("recorded "));
    ASSERT_GE(finished, 5);

    EXPECT_EQ(IntegrityOf(dir.File(kResultsFileName)), QStringLiteral("ok"));
    const Counted counted = CountRecorded(dir.Path());
    EXPECT_GE(counted.games.at(QStringLiteral("killed")), finished);
    // All of a game or none of it: no game without its presses.
    EXPECT_EQ(counted.whole, counted.games.at(QStringLiteral("killed")));
}

TEST(ResultsProcesses, TwoWritersAtOnceBothGetEveryGameIn)
{
    TempDir dir;
    const std::unique_ptr<QProcess> first = StartRecorder(dir.Path(), 40, QStringLiteral("first"));
    const std::unique_ptr<QProcess> second = StartRecorder(dir.Path(), 40, QStringLiteral("second"));

    for (QProcess *writer : {first.get(), second.get()}) {
        ASSERT_TRUE(writer->waitForFinished(HangMs(120000)));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardOutput().right(200).toStdString();
    }

    const Counted counted = CountRecorded(dir.Path());
    EXPECT_EQ(counted.games, (std::map<QString, int> {{"first", 40}, {"second", 40}}));
    EXPECT_EQ(counted.whole, 80);
    EXPECT_EQ(IntegrityOf(dir.File(kResultsFileName)), QStringLiteral("ok"));
}

class ResultsOnTmpfs : public TmpfsTest
{
public:
    ResultsOnTmpfs() : TmpfsTest("size=1m") { }
};

TEST_F(ResultsOnTmpfs, AFullDiskDropsTheGameThatDidNotFitAndLaterOnesGoIn)
{
    ResultsDatabase db;
    ASSERT_TRUE(db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadWrite));
    ASSERT_TRUE(db.record(GameWithPresses(10)));
    // The rest of the disk taken by another file.
    const QString filler = folder + QStringLiteral("/filler");
    {
        const UniqueFd fd(::open(Encoded(filler).constData(), O_WRONLY | O_CREAT, 0600));
        const QByteArray block(4096, 'x');
        while (::write(fd.get(), block.constData(), size_t(block.size())) > 0) { }
    }

    EXPECT_EQ(db.record(GameWithPresses(20'000)).error(), FileError::DiskFull);

    ASSERT_EQ(::unlink(Encoded(filler).constData()), 0);
    EXPECT_TRUE(db.record(GameWithPresses(10)));
    QList<qint64> presses;
    db.forEachGame([&](const StoredGame &game) { presses.append(game.id); });
    EXPECT_EQ(presses.size(), 2);
    int pressCount = 0;
    db.forEachPress([&](const StoredPress &) { ++pressCount; });
    EXPECT_EQ(pressCount, 20);
    db.close();
    EXPECT_EQ(IntegrityOf(folder + u'/' + kResultsFileName), QStringLiteral("ok"));
}
