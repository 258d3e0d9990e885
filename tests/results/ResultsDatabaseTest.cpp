// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results database on real files in a fresh folder: a game and its
// presses kept whole or not at all, read back exactly, and every file that
// is not ours (junk, a directory, a FIFO, a symlink, no permission, a newer
// schema) refused and left byte for byte as it was.

#include "results/ResultsDatabase.h"

#include "ResultsV1.h"
#include "StoreTestHelpers.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTrickyName = QStringLiteral("a'b\";--,c");

// A lost game whose figures are easy to follow: two lit presses that count, 250,000 and 310,500
// µs, and a dark one that does not. Tests change single fields of it, so a new value here shifts
// the literals they expect.
GameRecord SampleGame(const QString &player = kTrickyName)
{
    GameRecord game;
    game.player = player;
    // The fixed offset keeps the stored text the same in whatever time zone the tests run; a local
    // time would make the expected "+03:00" depend on the machine.
    game.started = QDateTime(QDate(2026, 12, 17), QTime(18, 5, 9), Qt::OffsetFromUTC, 3 * 3600);
    game.lanes = 4;
    game.startDelayMs = 200;
    game.outcome = GameOutcome::Lost;
    game.lanesClimbed = 2;
    game.lostLane = 2;
    game.durationMs = 2345;
    // Listed in the order pressed. The database numbers them from 1, which is how the trigger test
    // can single out press 3.
    game.presses = {{4, 200, PressPhase::Lit, 250'000, true},
                    {3, 187, PressPhase::Lit, 310'500, true},
                    {2, 175, PressPhase::Dark, 12'000, false}};
    return game;
}

// A second connection of the test's own, as another program would open the file.
class OtherConnection
{
public:
    // The create flag lets MakeDatabaseOfVersion start from a path where there is no file yet.
    explicit OtherConnection(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    // Closing also gives up any lock still held, so a test that scopes the connection in a block
    // leaves the file free for what follows.
    ~OtherConnection() { sqlite3_close(db); }
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    QString text(const char *sql)
    {
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
        QString value;
        // The text belongs to the statement and goes with it, so it is copied into the QString
        // before the finalize.
        if (sqlite3_step(query) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
        // A statement left open would make sqlite3_close refuse with SQLITE_BUSY and keep the
        // connection, and the file, open.
        sqlite3_finalize(query);
        return value;
    }

    sqlite3 *db = nullptr;
};

// Uses EXPECT because ASSERT returns without a value and does not compile in a function that
// returns a list. After a failed walk the caller still gets the games gathered so far, with the
// test already marked as failed.
QList<StoredGame> AllGames(ResultsDatabase &db)
{
    QList<StoredGame> games;
    EXPECT_TRUE(db.forEachGame([&](const StoredGame &game) { games.append(game); }));
    return games;
}

// Keeps the order in which the database hands the presses on; the read-back test compares them by
// index and so depends on that order.
QList<StoredPress> AllPresses(ResultsDatabase &db)
{
    QList<StoredPress> presses;
    EXPECT_TRUE(db.forEachPress([&](const StoredPress &press) { presses.append(press); }));
    return presses;
}

}  // namespace

// Checks each field against a literal and not against the sample, so that a change to both the
// writing and the sample cannot pass unseen. Only the presses are compared with a freshly built
// sample.
TEST(ResultsDatabase, AGameIsReadBackExactlyAsRecorded)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    qint64 id = 0;

    ASSERT_TRUE(db.record(SampleGame(), &id));

    const QList<StoredGame> games = AllGames(db);
    ASSERT_EQ(games.size(), 1);
    const StoredGame &stored = games.front();
    EXPECT_EQ(stored.id, id);
    EXPECT_EQ(stored.game.player, kTrickyName);
    EXPECT_EQ(stored.startedText, QStringLiteral("2026-12-17T18:05:09+03:00"));
    // SampleGame sets no source, so this also holds the default of a new record to Played.
    EXPECT_EQ(stored.game.source, GameSource::Played);
    EXPECT_EQ(stored.game.lanes, 4);
    EXPECT_EQ(stored.game.startDelayMs, 200);
    EXPECT_EQ(stored.game.outcome, GameOutcome::Lost);
    EXPECT_EQ(stored.game.lanesClimbed, 2);
    EXPECT_EQ(stored.game.lostLane, 2);
    EXPECT_EQ(stored.game.durationMs, 2345);
    // Over the lit presses only: the dark press's time is no reaction.
    EXPECT_EQ(stored.medianReactionUs, 280'250);
    // The median is the mean of the two counted presses, (250,000 + 310,500) / 2 = 280,250. The
    // best must be 250,000 and not the dark press's 12,000, though that is the smallest time
    // stored.
    EXPECT_EQ(stored.bestReactionUs, 250'000);
    // The uncounted press was made in the dark, and that does not spoil a clean game. A lit press
    // that does not count does, as the ranking test below shows.
    EXPECT_EQ(stored.clean, true);
    const QList<StoredPress> presses = AllPresses(db);
    ASSERT_EQ(presses.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(presses[i].game, id);
        EXPECT_EQ(presses[i].press, i + 1);
        EXPECT_EQ(presses[i].record, SampleGame().presses[i]);
    }
}

// Records a game with only the fields an import is sure of, and expects the rest to come back
// empty and not as zero, which for the delay has a meaning of its own: random.
TEST(ResultsDatabase, UnknownValuesStayUnknown)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    GameRecord game;
    game.player = QStringLiteral("Игрок");
    game.started = QDateTime::currentDateTime();
    game.source = GameSource::Imported;
    game.outcome = GameOutcome::Won;

    ASSERT_TRUE(db.record(game));

    // value(0) gives a default game if nothing was stored, and its empty fields would pass most
    // checks here. The Imported source below is what tells a real row from that default.
    const StoredGame stored = AllGames(db).value(0);
    EXPECT_EQ(stored.game.source, GameSource::Imported);
    EXPECT_EQ(stored.game.lanes, std::nullopt);
    EXPECT_EQ(stored.game.startDelayMs, std::nullopt);
    EXPECT_EQ(stored.game.lostLane, std::nullopt);
    EXPECT_EQ(stored.game.durationMs, std::nullopt);
    // Without presses there is nothing to take a median of, and whether the game was clean cannot
    // be told either.
    EXPECT_EQ(stored.medianReactionUs, std::nullopt);
    EXPECT_EQ(stored.clean, std::nullopt);
}

TEST(ResultsDatabase, ANewFileIsMadeInWalModeWithTheSchemaVersion)
{
    TempDir dir;
    {
        ResultsDatabase db;
        ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    }
    OtherConnection other(dir.File(kResultsFileName));
    // WAL mode is written into the file itself, so a fresh connection reports it; the other
    // journal modes would not show here after the first connection closed.
    EXPECT_EQ(other.text("PRAGMA journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(other.text("PRAGMA user_version"), QString::number(ResultsDatabase::schemaVersion()));
    // The literal ties the test to the current schema. Raising the version has to change this line
    // too, along with a migration from the version before.
    EXPECT_EQ(ResultsDatabase::schemaVersion(), 2);
}

TEST(ResultsDatabase, AnEmptyFileIsMigrated)
{
    TempDir dir;
    // SQLite takes a file of no bytes for a valid empty database with user_version 0, so it is
    // given the schema like a new file and not refused as junk.
    TempDir::WriteBytes(dir.File(kResultsFileName), QByteArray());
    ResultsDatabase db;

    const FileResult opened = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite);

    ASSERT_TRUE(opened) << fileErrorName(opened.error());
    EXPECT_TRUE(db.record(SampleGame()));
    EXPECT_EQ(AllGames(db).size(), 1);
}

TEST(ResultsDatabase, AGameIsKeptWholeOrNotAtAll)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    {
        // The third press cannot be written.
        OtherConnection other(dir.File(kResultsFileName));
        // A trigger is part of the file's schema, so it fires for the connection under test as
        // well. ABORT undoes only the failing statement and leaves the transaction open: the rows
        // written before it go away only if record() rolls the whole game back.
        ASSERT_EQ(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON presses WHEN NEW.press = 3 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                  SQLITE_OK);
    }

    EXPECT_FALSE(db.record(SampleGame()));

    // Both tables are read, since a game row without its presses, or presses without their game,
    // would be just as wrong as a half-kept game.
    EXPECT_TRUE(AllGames(db).isEmpty());
    EXPECT_TRUE(AllPresses(db).isEmpty());
}

TEST(ResultsDatabase, AHeldWriteLockIsBusyAtOnceAndTheGameGoesInOnceItIsGone)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    OtherConnection other(dir.File(kResultsFileName));
    // In WAL mode this keeps other writers out but lets readers in, which is why the games can
    // still be read below while the lock is held.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);

    // No busy handler waits inside SQLite: waiting is the file worker's.
    EXPECT_EQ(db.record(SampleGame()).error(), FileError::DatabaseBusy);
    EXPECT_TRUE(AllGames(db).isEmpty());

    ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    // The same open database takes the game without being reopened, so the refused try must not
    // leave a transaction of its own behind.
    EXPECT_TRUE(db.record(SampleGame()));
    // One game and three presses: had the busy try left something, there would be more.
    EXPECT_EQ(AllGames(db).size(), 1);
    EXPECT_EQ(AllPresses(db).size(), 3);
}

// The removed player's games lie on both sides of another's, so removing a single game, or a run
// of neighbouring rows, would not pass.
TEST(ResultsDatabase, RemovingAPlayerTakesTheirGamesAndPressesOnly)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    ASSERT_TRUE(db.record(SampleGame(QStringLiteral("Аня"))));
    ASSERT_TRUE(db.record(SampleGame(kTrickyName)));
    ASSERT_TRUE(db.record(SampleGame(QStringLiteral("Аня"))));
    int removed = 0;

    ASSERT_TRUE(db.removePlayer(QStringLiteral("Аня"), &removed));

    // Counts games, not rows: two games go, and six presses with them.
    EXPECT_EQ(removed, 2);
    const QList<StoredGame> games = AllGames(db);
    ASSERT_EQ(games.size(), 1);
    EXPECT_EQ(games.front().game.player, kTrickyName);
    const QList<StoredPress> presses = AllPresses(db);
    // Three games of three presses make nine; six go and the three left must all point to the
    // remaining game.
    EXPECT_EQ(presses.size(), 3);
    for (const StoredPress &press : presses)
        EXPECT_EQ(press.game, games.front().id);
}

// The sample gives all three games the same start time, so the order has to follow from the order
// of recording and not from the clock alone.
TEST(ResultsDatabase, NewestGamesComeNewestFirst)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    for (const char *name : {"first", "second", "third"})
        ASSERT_TRUE(db.record(SampleGame(QString::fromLatin1(name))));
    QList<StoredGame> games;

    ASSERT_TRUE(db.newestGames(2, games));

    ASSERT_EQ(games.size(), 2);
    EXPECT_EQ(games[0].game.player, QStringLiteral("third"));
    EXPECT_EQ(games[1].game.player, QStringLiteral("second"));
}

TEST(ResultsDatabase, ReadOnlyAccessNeitherMakesNorMigrates)
{
    TempDir dir;
    ResultsDatabase db;

    // Read-only access reports a missing file as an error of its own and leaves the folder empty,
    // so a caller can tell "no results yet" from a broken file.
    EXPECT_EQ(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadOnly).error(), FileError::Missing);
    EXPECT_TRUE(dir.Entries().isEmpty());

    TempDir::WriteBytes(dir.File(kResultsFileName), QByteArray());
    // An empty file has no tables, and still opens. The walk over its games must succeed and find
    // none, as AllGames fails the test otherwise.
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadOnly));
    EXPECT_TRUE(AllGames(db).isEmpty());
    // Closed first, so that anything the connection might write on closing is in the file before
    // its bytes are compared.
    db.close();
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kResultsFileName)), QByteArray());
}

TEST(ResultsDatabase, TheFolderMayBeReachedThroughASymlink)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(Encoded(dir.File("real")).constData(), 0700), 0);
    // The target is relative and so is resolved from the folder the link lies in, wherever the
    // temporary folder is.
    ASSERT_EQ(::symlink("real", Encoded(dir.File("link")).constData()), 0);
    ResultsDatabase db;

    // Only the last part of the path may not be a link: the "symlink" case below refuses a link
    // under the database's own name.
    ASSERT_TRUE(db.open(dir.File("link"), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    ASSERT_TRUE(db.record(SampleGame()));

    // Lstat does not follow a link, so this shows a regular file in the real folder.
    EXPECT_EQ(Lstat(dir.File("real/" + kResultsFileName)).st_mode & S_IFMT, S_IFREG);
}

// What lies under the database's name, and what opening it must say.
struct BadEntryCase
{
    // Becomes the last part of the test's name through the generator at the end of the suite, so
    // it may hold only letters, digits and underscores and must be unique.
    const char *label;
    FileError expected;
    // Puts the entry into a fresh folder before the database is first opened there.
    std::function<void(const TempDir &)> make;
    // Set where the refusal comes from the system's permission check, which root passes; as root
    // such a case is skipped.
    bool needsUnprivileged = false;
};

// GoogleTest finds this by its name and prints the label when a case fails, in place of a dump of
// the struct's bytes.
void PrintTo(const BadEntryCase &entry, std::ostream *out)
{
    *out << entry.label;
}

// Holds no state; it only hands each test its case through GetParam().
class ResultsBadEntry : public ::testing::TestWithParam<BadEntryCase>
{ };

// Every entry in the folder, with its kind, size, inode and bytes (the
// target's, for a symlink's target): what must not change.
QStringList FolderState(const TempDir &dir)
{
    QStringList state;
    for (const QString &name : dir.Entries()) {
        // Describes a link itself and not its target. The target lies in the same folder and so
        // has a line of its own.
        const struct stat info = Lstat(dir.File(name));
        // The mode carries both the kind and the permissions, and the inode gives away a file
        // replaced by an identical copy. The access time is left out, because reading the file may
        // change it.
        QString line = QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(name)
                           .arg(info.st_mode)
                           .arg(info.st_size)
                           .arg(info.st_ino)
                           .arg(info.st_mtim.tv_nsec);
        // Only regular files are read: opening a FIFO that has no writer would block the test.
        if (S_ISREG(info.st_mode))
            line += QString::fromLatin1(TempDir::ReadBytes(dir.File(name)).toHex());
        state.append(line);
    }
    return state;
}

// Makes a real SQLite file with one table that is not the program's schema, so that only its
// version number, its permissions or its place in the folder decide the outcome.
void MakeDatabaseOfVersion(const QString &path, int version)
{
    OtherConnection other(path);
    other.exec("CREATE TABLE games (x)");
    other.exec(QByteArray("PRAGMA user_version = " + QByteArray::number(version)).constData());
}

TEST_P(ResultsBadEntry, IsRefusedWithItsReasonAndLeftAsItWas)
{
    const BadEntryCase &entry = GetParam();
    if (entry.needsUnprivileged && ::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    TempDir dir;
    entry.make(dir);
    // Taken after the entry is made and before the first open, so it covers both tries. A journal
    // or -wal file left behind would add a line and fail the comparison.
    const QStringList before = FolderState(dir);
    ResultsDatabase db;

    const FileResult opened = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite);
    // A second try, as the next game's record makes, changes nothing either.
    const FileResult again = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite);

    EXPECT_EQ(opened.error(), entry.expected) << fileErrorName(opened.error());
    EXPECT_EQ(again.error(), entry.expected);
    // The error names the database's own path, also where that is a link, so that a message can
    // point to the entry the user sees.
    EXPECT_EQ(opened.path(), dir.File(kResultsFileName));
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(FolderState(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ResultsBadEntry,
    ::testing::Values(
        BadEntryCase {"junk", FileError::NotADatabase,
                      [](const TempDir &dir) {
                          // About 6 KB of text, well over the 100 bytes of an SQLite header, so
                          // the file is refused for what it holds and not for being short.
                          TempDir::WriteBytes(dir.File(kResultsFileName),
                                              QByteArray("not a database, only some text\n").repeated(200));
                      }},
        BadEntryCase {"directory", FileError::NotAFile,
                      [](const TempDir &dir) { ::mkdir(Encoded(dir.File(kResultsFileName)).constData(), 0700); }},
        BadEntryCase {"fifo", FileError::NotAFile,
                      [](const TempDir &dir) { ::mkfifo(Encoded(dir.File(kResultsFileName)).constData(), 0600); }},
        BadEntryCase {"symlink", FileError::NotAFile,
                      [](const TempDir &dir) {
                          // Version 1 is one the program would gladly migrate. Following the link
                          // would thus change the target, which FolderState would notice.
                          MakeDatabaseOfVersion(dir.File("elsewhere.sqlite"), 1);
                          ASSERT_EQ(::symlink("elsewhere.sqlite", Encoded(dir.File(kResultsFileName)).constData()), 0);
                      }},
        BadEntryCase {"newer_schema", FileError::NewerSchema,
                      [](const TempDir &dir) {
                          // One above the current version, now 3, whatever the schema grows to.
                          MakeDatabaseOfVersion(dir.File(kResultsFileName), ResultsDatabase::schemaVersion() + 1);
                      }},
        BadEntryCase {"no_write_bit", FileError::ReadOnlyFile,
                      [](const TempDir &dir) {
                          // Version 0 is one that opening for writing would have to migrate. The
                          // case runs as root too, where the system would allow the write, so the
                          // refusal has to come from looking at the file's mode.
                          MakeDatabaseOfVersion(dir.File(kResultsFileName), 0);
                          ::chmod(Encoded(dir.File(kResultsFileName)).constData(), 0444);
                      }},
        BadEntryCase {"unreadable", FileError::PermissionDenied,
                      [](const TempDir &dir) {
                          // Mode 0200 allows writing but not reading, the opposite of the case
                          // before. The mode is set last, since the file could not be built under
                          // it.
                          MakeDatabaseOfVersion(dir.File(kResultsFileName), 1);
                          ::chmod(Encoded(dir.File(kResultsFileName)).constData(), 0200);
                      },
                      true}),
    [](const ::testing::TestParamInfo<BadEntryCase> &info) { return std::string(info.param.label); });

// A player's name is data in every query that takes it or gives it back:
// names made of quotes, comment marks, wildcards, parameter marks and
// control characters are stored, found, counted and removed as the names
// they are, each apart from the others and from a plain one.
TEST(ResultsDatabase, APlayersNameIsDataInEveryQuery)
{
    // Sixteen names, some of them close on purpose: "Аня" and "Аня'" differ by a quote, and "%" or
    // "_" would match other names if a query used LIKE.
    const QStringList names = {QStringLiteral("Аня"),
                               QStringLiteral("a'b"),
                               QStringLiteral("a\"b"),
                               QStringLiteral("'; DELETE FROM games; --"),
                               QStringLiteral("x' OR '1'='1"),
                               QStringLiteral("\" OR \"\"=\""),
                               QStringLiteral("Аня'"),
                               QStringLiteral("%"),
                               QStringLiteral("_"),
                               QStringLiteral("a\\b"),
                               QStringLiteral("?1"),
                               QStringLiteral(":name"),
                               QStringLiteral("@v $v"),
                               QStringLiteral("line\nbreak\r"),
                               QStringLiteral(" spaced "),
                               QStringLiteral("/* not a comment */")};
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    // Player i wins one game and loses i + 1 on lane i % 4 + 1, with
    // reaction times of its own.
    const auto reactionOf = [](qsizetype player, int game) { return 100'000 + player * 1000 + game; };
    for (qsizetype i = 0; i < names.size(); ++i) {
        GameRecord won = SampleGame(names[i]);
        won.outcome = GameOutcome::Won;
        won.lostLane.reset();
        // A win without presses has no median, so it stays out of the medians and reactions below,
        // yet it still counts as the player's one record.
        won.presses.clear();
        ASSERT_TRUE(db.record(won)) << names[i].toStdString();
        // For player 5 this makes six losses, all on lane 5 % 4 + 1 = 2, and with the win seven
        // games.
        for (int game = 0; game <= i; ++game) {
            GameRecord record = SampleGame(names[i]);
            record.lostLane = int(i % 4) + 1;
            // One press a game makes the game's median equal to that press. Player 5's third loss
            // takes 105,002 µs; the players' ranges lie 1000 apart and so never overlap.
            record.presses = {{4, 200, PressPhase::Lit, reactionOf(i, game), true}};
            ASSERT_TRUE(db.record(record)) << names[i].toStdString();
        }
    }

    QMap<QString, int> totals;
    ASSERT_TRUE(
        db.forEachPlayer([&](const ResultsDatabase::PlayerTotals &player) { totals[player.player] = player.games; }));
    QMap<QString, int> bests;
    QList<PersonalBest> records;
    // A limit far above the number of players, so that every record comes in one page.
    ASSERT_TRUE(db.records(4, 0, 1000, records));
    for (const PersonalBest &best : std::as_const(records))
        ++bests[best.game.game.player];
    QMap<QString, int> stored;
    ASSERT_TRUE(db.forEachGame([&](const StoredGame &game) { ++stored[game.game.player]; }));
    QList<StoredGame> newest;
    ASSERT_TRUE(db.newestGames(1, newest));
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest.front().game.player, names.last());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // One win and i + 1 losses. A name mixed up with another would show as a sum too high, and
        // a name not found as 0.
        EXPECT_EQ(totals.value(names[i]), i + 2);
        EXPECT_EQ(stored.value(names[i]), i + 2);
        EXPECT_EQ(bests.value(names[i]), 1);
        qint64 recordGame = 0;
        // The answer is -1 where there is no record, so a value above 0 means the win was found
        // under this very name.
        ASSERT_TRUE(db.recordOf(names[i], 4, 200, recordGame));
        EXPECT_GT(recordGame, 0);
        qint64 row = -1;
        ASSERT_TRUE(db.playerRow(names[i], row));
        EXPECT_GE(row, 0);
        QMap<int, QMap<int, int>> losses;
        ASSERT_TRUE(db.lossesByLaneCount(names[i], losses));
        // The outer key is the lane count, the inner one the lane lost on, the value the number of
        // losses; for player 5 that is {4: {2: 6}}. The win adds nothing.
        EXPECT_EQ(losses, (QMap<int, QMap<int, int>> {{4, {{int(i % 4) + 1, int(i) + 1}}}}));
        QList<std::pair<QDateTime, qint64>> medians;
        ASSERT_TRUE(db.cleanGameMedians(names[i], medians));
        EXPECT_EQ(medians.size(), i + 1);
        QList<qint64> reactions;
        ASSERT_TRUE(db.rankedReactions(names[i], 0, 1000, reactions));
        QList<qint64> expected;
        for (int game = 0; game <= i; ++game)
            expected.append(reactionOf(i, game));
        // The order counts too: the quickest reaction must come first.
        EXPECT_EQ(reactions, expected);
    }
    EXPECT_EQ(totals.size(), names.size());

    // Removed one at a time, the odd ones first: each takes its own games.
    int left = 0;
    // Adds up i + 2 over the sixteen players: 152 games in all.
    for (qsizetype i = 0; i < names.size(); ++i)
        left += int(i) + 2;
    // The plain "Аня" goes last, so it is still there when "Аня'" is removed. The first removal
    // takes 17 games and leaves 135.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        SCOPED_TRACE(names[i].toStdString());
        int removed = 0;
        ASSERT_TRUE(db.removePlayer(names[i], &removed));
        EXPECT_EQ(removed, i + 2);
        left -= int(i) + 2;
        // Checked after each removal, so a name that took effect as SQL, or matched more than
        // itself, is caught at the step where it happens.
        EXPECT_EQ(AllGames(db).size(), left);
        QMap<int, QMap<int, int>> losses;
        ASSERT_TRUE(db.lossesByLaneCount(names[i], losses));
        EXPECT_TRUE(losses.isEmpty());
    }
}

// A file of the released version 1 is brought to the newest version with
// every game, press, player and the import's state kept; what version 1
// cannot tell (whether a press's lane had been shown lit) is unknown: no
// press counts, no game has a reaction figure or is clean, and only the
// imported wins whose settings are known are records. Games recorded after
// it are told apart as ever.
TEST(ResultsDatabase, AVersionOneFileIsMigratedWithEveryRowKept)
{
    TempDir dir;
    QString error;
    ASSERT_TRUE(makeResultsV1(dir.File(kResultsFileName), &error)) << error.toStdString();
    const QStringList before = resultsV1Rows(dir.File(kResultsFileName));
    // Makes sure that the file has its 19 rows; otherwise the comparison after the migration could
    // pass with two empty lists.
    ASSERT_EQ(before.size(), 7 + 7 + 4 + 1);

    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    // The temporary connection closes at the end of this statement, before the rows are read
    // again.
    EXPECT_EQ(OtherConnection(dir.File(kResultsFileName)).text("PRAGMA user_version"),
              QString::number(ResultsDatabase::schemaVersion()));
    EXPECT_EQ(resultsV1Rows(dir.File(kResultsFileName)), before);

    for (const StoredGame &game : AllGames(db)) {
        EXPECT_EQ(game.medianReactionUs, std::nullopt) << game.id;
        EXPECT_EQ(game.bestReactionUs, std::nullopt) << game.id;
        EXPECT_EQ(game.clean, std::nullopt) << game.id;
    }
    const QList<StoredPress> presses = AllPresses(db);
    ASSERT_EQ(presses.size(), 7);
    for (const StoredPress &press : presses)
        EXPECT_EQ(press.record.counted, std::nullopt) << press.game << "/" << press.press;
    QList<ResultsDatabase::PlayerTotals> players;
    ASSERT_TRUE(db.playersByName(0, 10, players));
    for (const ResultsDatabase::PlayerTotals &player : std::as_const(players))
        EXPECT_EQ(player.reactions, 0) << player.player.toStdString();
    QList<int> laneCounts;
    ASSERT_TRUE(db.recordLaneCounts(laneCounts));
    EXPECT_EQ(laneCounts, QList<int>({4, 5}));
    QList<PersonalBest> four;
    ASSERT_TRUE(db.records(4, 0, 10, four));
    ASSERT_EQ(four.size(), 1);
    EXPECT_EQ(four.front().game.id, 7);  // imported: game 1 is not known to be clean
    QList<PersonalBest> five;
    ASSERT_TRUE(db.records(5, 0, 10, five));
    ASSERT_EQ(five.size(), 1);
    EXPECT_EQ(five.front().game.game.player, QStringLiteral("a'b\";--,c"));

    // A clean win after the migration beats the imported record.
    GameRecord won = SampleGame();
    won.player = QStringLiteral("Аня");
    won.outcome = GameOutcome::Won;
    won.lostLane.reset();
    // Drops the dark press and leaves two counted lit ones, which become the player's two
    // reactions below.
    won.presses.removeLast();
    qint64 id = 0;
    bool newRecord = false;
    ASSERT_TRUE(db.record(won, &id, &newRecord));
    // The new win has a median and the imported one has none, and at the same settings a win with
    // a median ranks higher.
    EXPECT_TRUE(newRecord);
    ASSERT_TRUE(db.records(4, 0, 10, four));
    // Still one row: the new win takes the imported one's place, since a player has one record for
    // each lane count and delay. It also shows that the call replaces the list's contents and does
    // not add to them.
    ASSERT_EQ(four.size(), 1);
    EXPECT_EQ(four.front().game.id, id);
    ASSERT_TRUE(db.playersByName(0, 10, players));
    EXPECT_EQ(players.front().player, QStringLiteral("a'b\";--,c"));
    EXPECT_EQ(players.at(1).player, QStringLiteral("Аня"));
    EXPECT_EQ(players.at(1).reactions, 2);
    // Three games from the version 1 file and the one just recorded, joined under the same player
    // and not under a second one.
    EXPECT_EQ(players.at(1).games, 4);
}

// The records of a lane count: each player's best clean win for each
// starting delay, or an imported win whose settings are known; the fixed
// delays from the lowest and random last, within a delay the lower median
// first, a win without one after those with, the earlier game on a tie.
TEST(ResultsDatabase, RecordsRankByTheDelayAndThenTheMedianReaction)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    // Builds a game with a single lit press, so its median is that press's time. All games start
    // at the same moment, which leaves only the order of recording to settle a tie.
    const auto played
        = [](const char *player, GameOutcome outcome, int lanes, int delay, qint64 reactionMs, bool counted = true) {
              GameRecord game;
              game.player = QString::fromUtf8(player);
              game.started = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
              game.lanes = lanes;
              game.startDelayMs = delay;
              game.outcome = outcome;
              game.presses = {{lanes, delay, PressPhase::Lit, reactionMs * 1000, counted}};
              return game;
          };
    // Recorded into a new file, the games get the ids 1 to 9 in this order; the checks of
    // recordOf() at the end rely on that.
    for (const GameRecord &game : {
             played("Аня", GameOutcome::Won, 4, 100, 250), played("Борис", GameOutcome::Won, 4, 100, 200),
             played("Аня", GameOutcome::Won, 4, 100, 200),          // better than her first; ties Борис, later
             played("Лена", GameOutcome::Won, 4, 50, 300),          // the lowest delay ranks first, however slow
             played("Гоша", GameOutcome::Won, 4, 100, 100, false),  // an anticipation: no clean win
             played("Дина", GameOutcome::Lost, 4, 100, 50),         // lost
             played("Аня", GameOutcome::Won, 4, 0, 150),            // random: a row of its own, last
             played("Аня", GameOutcome::Won, 5, 100, 400),          // another page
             played("Жора", GameOutcome::Won, 4, 100, 180),         // the fastest at 100
         })
        ASSERT_TRUE(db.record(game));
    // Imported rows go in through a call of their own, inside a transaction the caller opens.
    // Вера's settings are known and make a record; Ева's are not, so her win belongs to no lane
    // count.
    ASSERT_TRUE(db.inTransaction([&] {
        return db.insertImportedGames({
            {QStringLiteral("Вера"), QStringLiteral("2025-01-01T10:00:00+03:00"), 4, 100, GameOutcome::Won, 4, {}},
            {QStringLiteral("Ева"), QStringLiteral("2025-01-01T10:00:00+03:00"), {}, {}, GameOutcome::Won, {}, {}},
        });
    }));

    QList<int> laneCounts;
    ASSERT_TRUE(db.recordLaneCounts(laneCounts));
    EXPECT_EQ(laneCounts, QList<int>({4, 5}));
    qint64 count = 0;
    ASSERT_TRUE(db.countRecords(4, count));
    // Лена at 50; Жора, Борис, Аня and Вера at 100; Аня again at random. Аня counts twice because
    // each delay has a record of its own.
    EXPECT_EQ(count, 6);
    QList<PersonalBest> records;
    ASSERT_TRUE(db.records(4, 0, 10, records));
    QStringList ranked;
    // Each record becomes "delay #place player median in ms", with "-" for no median, so that one
    // list comparison checks the order, the places and the figures together.
    for (const PersonalBest &record : std::as_const(records))
        ranked << QStringLiteral("%1 #%2 %3 %4")
                      .arg(record.game.game.startDelayMs.value_or(-1))
                      .arg(record.place)
                      .arg(record.game.game.player)
                      .arg(record.game.medianReactionUs ? QString::number(*record.game.medianReactionUs / 1000)
                                                        : QStringLiteral("-"));
    // Places start again at 1 with each delay. Борис and Аня tie at 200 ms, and his game 2 stands
    // before her game 3.
    EXPECT_EQ(ranked,
              QStringList({"50 #1 Лена 300", "100 #1 Жора 180", "100 #2 Борис 200", "100 #3 Аня 200", "100 #4 Вера -",
                           "0 #1 Аня 150"}));
    // A page that starts inside a delay knows the places before it.
    ASSERT_TRUE(db.records(4, 2, 2, records));
    // Skipping two rows, Лена and Жора, the page starts with Борис. His place is 2 and not 1,
    // because Жора at the same delay is counted though not on the page.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).game.game.player, QStringLiteral("Борис"));
    EXPECT_EQ(records.at(0).place, 2);
    EXPECT_EQ(records.at(1).place, 3);
    // Each player's record for a setting: what a new game is held against.
    qint64 game = 0;
    ASSERT_TRUE(db.recordOf(QStringLiteral("Аня"), 4, 100, game));
    // Her game 3 with 200 ms, not game 1 with 250 ms.
    EXPECT_EQ(game, 3);
    ASSERT_TRUE(db.recordOf(QStringLiteral("Гоша"), 4, 100, game));
    // His only win is not clean, so he has no record. The call still succeeds, and -1 replaces the
    // id left in the variable from before.
    EXPECT_EQ(game, -1);
}
