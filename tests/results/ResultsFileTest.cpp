// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results database through its worker: the jobs run on the worker's
// thread, a database another program holds locked is waited out without
// the submitting thread waiting, or given up and told once, with that
// cause, when the bound has passed.

#include "results/ResultsFile.h"

#include "results/ResultsCsv.h"
#include "results/ResultsDatabase.h"

#include "TempDir.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

#include <sqlite3.h>

using namespace std::chrono_literals;

namespace {

// Runs the event loop for a while, with no condition to wait for: the
// worker gets the time to try a held lock several times.
void RunFor(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

GameRecord PlayedGame(const QString &player)
{
    GameRecord game;
    game.player = player;
    game.started = QDateTime::currentDateTime();
    game.lanes = 4;
    game.startDelayMs = 200;
    game.outcome = GameOutcome::Won;
    game.presses = {{4, 200, PressPhase::Lit, 100'000, true}};
    return game;
}

int CountGames(const QString &folder)
{
    ResultsDatabase db;
    if (!db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadOnly))
        return -1;
    int count = 0;
    db.forEachGame([&](const StoredGame &) { ++count; });
    return count;
}

// Whether the results opened in the folder, once the file thread says so.
bool OpenedIn(ResultsFile &results, const QString &folder)
{
    QObject context;
    bool opened = false;
    results.open(folder, &context, [&](const FileResult &result) { opened = result.isOk(); });
    return WaitUntil([&] { return opened; });
}

// Another program's exclusive transaction on the database.
class HeldDatabase
{
public:
    explicit HeldDatabase(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldDatabase() { sqlite3_close(m_db); }
    bool isHeld() const { return m_held; }
    void release() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

}  // namespace

TEST(ResultsFile, AGameRecordedWhileAnotherProgramHoldsTheDatabaseGoesInOnceTheLockIsGone)
{
    TempDir dir;
    FileWorker worker;
    ResultsFile results(worker);
    ASSERT_TRUE(OpenedIn(results, dir.Path()));
    HeldDatabase held(dir.File(kResultsFileName));
    ASSERT_TRUE(held.isHeld());
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    QSignalSpy failed(&worker, &FileWorker::failed);

    results.record(PlayedGame(QStringLiteral("Аня")));
    // The event loop of this thread runs on meanwhile; the record waits.
    RunFor(300);
    EXPECT_TRUE(recorded.isEmpty());
    held.release();

    ASSERT_TRUE(WaitUntil([&] { return !recorded.isEmpty(); }));
    EXPECT_TRUE(recorded.front().front().value<FileResult>()) << "recorded with an error";
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(CountGames(dir.Path()), 1);
}

TEST(ResultsFile, ALockHeldPastTheBoundGivesTheRecordsUpAndTellsThatOnceWithItsCause)
{
    TempDir dir;
    FileWorker worker(300ms);
    ResultsFile results(worker);
    ASSERT_TRUE(OpenedIn(results, dir.Path()));
    HeldDatabase held(dir.File(kResultsFileName));
    ASSERT_TRUE(held.isHeld());
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    QSignalSpy failed(&results, &ResultsFile::failed);
    QSignalSpy workerFailed(&worker, &FileWorker::failed);

    results.record(PlayedGame(QStringLiteral("Аня")));
    results.record(PlayedGame(QStringLiteral("Борис")));

    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 2 && !failed.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.front().at(0).value<FileResult>().error(), FileError::DatabaseBusy);
    const auto givenUp = failed.front().at(1).value<QList<GivenUp>>();
    EXPECT_EQ(givenUp, QList<GivenUp>({{dir.File(kResultsFileName), 2}}));
    // Told by the results alone, not a second time by the worker.
    EXPECT_TRUE(workerFailed.isEmpty());
    held.release();
    EXPECT_EQ(CountGames(dir.Path()), 0);
    // The next game goes in: nothing of the given-up ones comes late.
    results.record(PlayedGame(QStringLiteral("Вера")));
    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 3; }));
    EXPECT_EQ(CountGames(dir.Path()), 1);
}

TEST(ResultsFile, ABadDatabaseIsSaidAtEveryRecordToldOnceAndNeverWritten)
{
    TempDir dir;
    const QByteArray junk = QByteArray("junk").repeated(1000);
    TempDir::WriteBytes(dir.File(kResultsFileName), junk);
    FileWorker worker;
    ResultsFile results(worker);
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    QSignalSpy failed(&results, &ResultsFile::failed);
    results.open(dir.Path());

    results.record(PlayedGame(QStringLiteral("Аня")));
    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 1 && failed.size() == 1; }));
    results.record(PlayedGame(QStringLiteral("Аня")));
    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 2; }));
    QCoreApplication::processEvents();

    for (const QList<QVariant> &signal : recorded)
        EXPECT_EQ(signal.front().value<FileResult>().error(), FileError::NotADatabase);
    // Told to the player once, not at every game.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.front().at(0).value<FileResult>().error(), FileError::NotADatabase);
    EXPECT_EQ(failed.front().at(1).value<QList<GivenUp>>(), QList<GivenUp>({{dir.File(kResultsFileName), 1}}));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kResultsFileName)), junk);
    EXPECT_EQ(dir.Entries(), QStringList({kResultsFileName}));
}

// Once a game has gone in, the same failure is news again.
TEST(ResultsFile, AFailureToldOnceIsToldAgainAfterARecordWentIn)
{
    TempDir dir;
    FileWorker worker;
    ResultsFile results(worker);
    ASSERT_TRUE(OpenedIn(results, dir.Path()));
    {
        sqlite3 *other = nullptr;
        sqlite3_open_v2(QFile::encodeName(dir.File(kResultsFileName)).constData(), &other, SQLITE_OPEN_READWRITE,
                        nullptr);
        ASSERT_EQ(sqlite3_exec(other,
                               "CREATE TRIGGER refuse BEFORE INSERT ON games WHEN NEW.player = 'refused' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    QSignalSpy failed(&results, &ResultsFile::failed);
    const auto recordAndWait = [&](const char *player) {
        const qsizetype before = recorded.size();
        results.record(PlayedGame(QString::fromLatin1(player)));
        EXPECT_TRUE(WaitUntil([&] { return recorded.size() == before + 1; }));
        QCoreApplication::processEvents();
    };

    recordAndWait("refused");
    recordAndWait("refused");
    EXPECT_EQ(failed.size(), 1);
    recordAndWait("kept");
    EXPECT_EQ(failed.size(), 1);
    recordAndWait("refused");
    EXPECT_EQ(failed.size(), 2);
}

// The export into a file the player chose: made whole, or the file already
// there left as it was when the database cannot be read or the folder is
// not there.
TEST(ResultsFile, AnExportReplacesTheChosenFileWholeOrLeavesItAsItWas)
{
    TempDir dir;
    FileWorker worker;
    ResultsFile results(worker);
    results.setFolder(dir.Path());
    QObject context;
    const auto exportTo = [&](const QString &target) {
        std::optional<FileResult> answer;
        results.exportCsv(ResultsTable::Games, target, &context, [&](const FileResult &result) { answer = result; });
        EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }));
        return answer.value_or(FileResult::failure(FileError::OutOfTime, target));
    };
    const QString target = dir.File(QStringLiteral("игры.csv"));
    const QByteArray before("what was there\n");
    TempDir::WriteBytes(target, before);

    // No database yet: the header alone.
    ASSERT_TRUE(exportTo(target).isOk());
    EXPECT_EQ(TempDir::ReadBytes(target), csvHeader(ResultsTable::Games));

    QSignalSpy recorded(&results, &ResultsFile::recorded);
    results.record(PlayedGame(QStringLiteral("a'b\";--,c")));
    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 1; }));
    ASSERT_TRUE(exportTo(target).isOk());
    QByteArray expected;
    std::optional<FileResult> read;
    worker.submit(
        QString(),
        [&] {
            return exportResultsCsv(dir.Path(), kResultsFileName, ResultsTable::Games,
                                    [&](QByteArrayView bytes) { expected.append(bytes); });
        },
        &context, [&](const FileResult &result) { read = result; });
    ASSERT_TRUE(WaitUntil([&] { return read.has_value(); }));
    EXPECT_EQ(expected.count("\r\n"), 2);
    EXPECT_EQ(TempDir::ReadBytes(target), expected);

    const FileResult noFolder = exportTo(dir.File(QStringLiteral("нет/игры.csv")));
    EXPECT_FALSE(noFolder.isOk());
    EXPECT_EQ(noFolder.path(), dir.File(QStringLiteral("нет/игры.csv")));

    // A database that cannot be read: the chosen file keeps what it had.
    TempDir::WriteBytes(target, before);
    results.close();
    bool closed = false;
    worker.submit(
        QString(), [] { return FileResult(); }, &context, [&](const FileResult &) { closed = true; });
    ASSERT_TRUE(WaitUntil([&] { return closed; }));
    TempDir::WriteBytes(dir.File(kResultsFileName), QByteArray("junk").repeated(1000));
    for (const QString &name : {kResultsFileName + QStringLiteral("-wal"), kResultsFileName + QStringLiteral("-shm")})
        QFile::remove(dir.File(name));
    EXPECT_EQ(exportTo(target).error(), FileError::NotADatabase);
    EXPECT_EQ(TempDir::ReadBytes(target), before);
    EXPECT_FALSE(dir.Entries().join(u' ').contains(QStringLiteral("игры.csv.")));
}

// A new personal record is found on the file thread as the game is
// recorded, against the player's record kept for that lane count and
// starting delay, and said with the game as kept.
TEST(ResultsFile, ANewPersonalRecordIsSaidAsTheGameIsRecorded)
{
    TempDir dir;
    FileWorker worker;
    ResultsFile results(worker);
    results.setFolder(dir.Path());
    const auto game
        = [](const QString &player, GameOutcome outcome, int lanes, int delay, qint64 reactionUs, bool counted) {
              GameRecord played = PlayedGame(player);
              played.outcome = outcome;
              played.lanes = lanes;
              played.startDelayMs = delay;
              played.presses = {{lanes, delay, PressPhase::Lit, reactionUs, counted}};
              return played;
          };
    const QString anna = QStringLiteral("Аня");
    const struct
    {
        const char *what;
        GameRecord game;
        bool announced;
    } cases[] = {
        {"the first clean win of a setting", game(anna, GameOutcome::Won, 4, 200, 300'000, true), true},
        {"a slower one", game(anna, GameOutcome::Won, 4, 200, 310'000, true), false},
        {"as fast: the earlier one stays", game(anna, GameOutcome::Won, 4, 200, 300'000, true), false},
        {"faster, but an anticipation", game(anna, GameOutcome::Won, 4, 200, 50'000, false), false},
        {"faster, and lost", game(anna, GameOutcome::Lost, 4, 200, 150'000, true), false},
        {"faster and clean", game(anna, GameOutcome::Won, 4, 200, 250'000, true), true},
        {"another delay", game(anna, GameOutcome::Won, 4, 0, 400'000, true), true},
        {"another lane count", game(anna, GameOutcome::Won, 5, 200, 400'000, true), true},
        {"another player", game(QStringLiteral("Борис"), GameOutcome::Won, 4, 200, 900'000, true), true},
    };
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    QSignalSpy announced(&results, &ResultsFile::newRecord);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        recorded.clear();
        announced.clear();
        results.record(c.game);
        ASSERT_TRUE(WaitUntil([&] { return !recorded.isEmpty(); }));
        ASSERT_TRUE(recorded.front().front().value<FileResult>());
        ASSERT_EQ(announced.size(), c.announced ? 1 : 0);
        if (c.announced) {
            const StoredGame said = announced.front().front().value<StoredGame>();
            EXPECT_EQ(said.game.player, c.game.player);
            EXPECT_EQ(said.game.lanes, c.game.lanes);
            EXPECT_EQ(said.game.startDelayMs, c.game.startDelayMs);
            EXPECT_EQ(said.medianReactionUs, c.game.presses.front().reactionUs);
            EXPECT_GT(said.id, 0);
        }
    }
}
