// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results database and the files under its name, on real SQLite files:
// a file deleted, moved or replaced while it is open is closed and the file
// at the name used; a -wal, -shm or -journal of another file never meets
// the one at the name; the journal follows the file system; and a file that
// cannot be written is read, with nothing made beside it.

#include "results/DatabaseFiles.h"
#include "results/ResultsCsv.h"
#include "results/ResultsDatabase.h"
#include "results/ResultsFile.h"

#include "FuseMount.h"
#include "StoreTestHelpers.h"
#include "TempDir.h"
#include "TmpfsMount.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

GameRecord GameOf(const QString &player)
{
    GameRecord game;
    game.player = player;
    game.started = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, 3600);
    game.lanes = 4;
    game.startDelayMs = 200;
    game.outcome = GameOutcome::Lost;
    game.lanesClimbed = 1;
    game.lostLane = 3;
    game.presses = {{4, 200, PressPhase::Lit, 150'000, true}, {3, 190, PressPhase::Dark, 20'000, false}};
    return game;
}

QString DatabasePath(const QString &folder)
{
    return folder + u'/' + kResultsFileName;
}

// A connection of the test's own, as another program would open the file:
// SQLite's defaults, no checks of ours.
class ForeignConnection
{
public:
    explicit ForeignConnection(const QString &path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    }
    ~ForeignConnection() { sqlite3_close(db); }
    int exec(const QByteArray &sql) { return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); }
    QString text(const QByteArray &sql)
    {
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr);
        QString value;
        if (sqlite3_step(query) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
        return value;
    }
    // Closes as a killed program leaves the file: the log neither folded
    // into it nor removed.
    void closeAsIfKilled()
    {
        int keep = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }

    sqlite3 *db = nullptr;
};

// The players of every game in the file, as another program reads them.
QStringList PlayersIn(const QString &path)
{
    ForeignConnection reader(path, SQLITE_OPEN_READONLY);
    QStringList players;
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(reader.db, "SELECT player FROM games ORDER BY id", -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        players.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0))));
    sqlite3_finalize(query);
    return players;
}

QString IntegrityAt(const QString &path)
{
    ForeignConnection reader(path, SQLITE_OPEN_READONLY);
    return reader.text("PRAGMA integrity_check");
}

// Every entry of the folder with its inode, size and times of change: what
// must not change. Looked at, not opened: closing a descriptor of a file
// would let go of the locks this process holds on it.
QStringList FolderAsItIs(const QString &folder)
{
    QStringList entries;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const struct stat info = Lstat(folder + u'/' + name);
        entries.append(QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
                           .arg(name)
                           .arg(info.st_ino)
                           .arg(info.st_size)
                           .arg(info.st_mtim.tv_sec)
                           .arg(info.st_mtim.tv_nsec)
                           .arg(info.st_ctim.tv_sec)
                           .arg(info.st_ctim.tv_nsec));
    }
    return entries;
}

// A ResultsFile on a worker of its own, each call waited for.
class WaitedResults
{
public:
    explicit WaitedResults(const QString &folder) : results(worker) { results.setFolder(folder); }

    FileResult record(const QString &player)
    {
        QSignalSpy recorded(&results, &ResultsFile::recorded);
        results.record(GameOf(player));
        EXPECT_TRUE(WaitUntil([&] { return !recorded.isEmpty(); }));
        return recorded.isEmpty() ? FileResult::failure(FileError::OutOfTime, {}) : recorded[0][0].value<FileResult>();
    }
    // The players of the newest games, as the results window reads them.
    QStringList newestPlayers(FileResult *result = nullptr)
    {
        QStringList players;
        std::optional<FileResult> read;
        QObject context;
        results.loadNewestGames(100, &context, [&](const FileResult &answer, const QList<StoredGame> &games) {
            read = answer;
            for (const StoredGame &game : games)
                players.prepend(game.game.player);
        });
        EXPECT_TRUE(WaitUntil([&] { return read.has_value(); }));
        if (result)
            *result = read.value_or(FileResult::failure(FileError::OutOfTime, {}));
        return players;
    }
    // Closes the connection, as the exit does.
    void close()
    {
        results.close();
        std::optional<bool> done;
        QObject context;
        worker.submit(
            QString(), [] { return FileResult(); }, &context, [&](const FileResult &) { done = true; });
        EXPECT_TRUE(WaitUntil([&] { return done.has_value(); }));
    }

    FileWorker worker;
    ResultsFile results;
};

// A database this user cannot write is read, with nothing made or changed
// beside it; new games are not kept there, and the reason is told once.
// A database in WAL mode, closed, holding two games: as the game leaves it.
void MakeWithTwoGames(const QString &folder)
{
    ResultsDatabase db;
    ASSERT_TRUE(db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadWrite));
    ASSERT_TRUE(db.record(GameOf(QStringLiteral("one"))));
    ASSERT_TRUE(db.record(GameOf(QStringLiteral("two"))));
    db.close();
    ASSERT_FALSE(QFileInfo::exists(DatabasePath(folder) + "-wal"));
}

void ExpectReadOnly(const QString &folder, FileError reason)
{
    const QStringList before = FolderAsItIs(folder);
    WaitedResults results(folder);
    FileResult read;
    EXPECT_EQ(results.newestPlayers(&read), QStringList({"one", "two"}));
    EXPECT_TRUE(read) << fileErrorName(read.error());
    EXPECT_EQ(results.results.readOnlyReason().error(), reason);
    QSignalSpy told(&results.results, &ResultsFile::failed);
    EXPECT_EQ(results.record(QStringLiteral("three")).error(), reason);
    EXPECT_EQ(results.record(QStringLiteral("four")).error(), reason);
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].value<FileResult>().error(), reason);
    EXPECT_EQ(results.newestPlayers(), QStringList({"one", "two"}));
    QByteArray exported;
    const FileResult exportedResult = exportResultsCsv(folder, kResultsFileName, ResultsTable::Games,
                                                       [&](QByteArrayView bytes) { exported.append(bytes); });
    EXPECT_TRUE(exportedResult) << fileErrorName(exportedResult.error());
    EXPECT_EQ(exported.count("\r\n"), 3);
    results.close();
    EXPECT_EQ(FolderAsItIs(folder), before);
}

}  // namespace

TEST(DatabaseFiles, SharedMemoryIsTrustedOnLocalFileSystemsOnly)
{
    struct Case
    {
        const char *name;
        long type;
        bool trusted;
    };
    for (const Case &c : {
             Case {"ext4", 0xEF53, true},
             Case {"tmpfs", 0x01021994, true},
             Case {"btrfs", long(0x9123683E), true},
             Case {"xfs", 0x58465342, true},
             Case {"NFS", 0x6969, false},
             Case {"SMB", 0x517B, false},
             Case {"CIFS", long(0xFF534D42), false},
             Case {"SMB2", long(0xFE534D42), false},
             // As a 32-bit f_type gives the top-bit ones.
             Case {"CIFS on 32 bits", long(qint32(0xFF534D42)), false},
             Case {"FUSE", 0x65735546, false},
             Case {"9p", 0x01021997, false},
             Case {"AFS", 0x5346414F, false},
             Case {"Ceph", 0x00C36400, false},
         })
        EXPECT_EQ(sharedMemoryTrusted(c.type), c.trusted) << c.name;
}

// What happens to the file under the name while the game runs, and where the
// next game must go: into the file now at the name (made when there is
// none), never into one no name reaches; what the open file had is in it,
// and no -wal or -shm of it is left beside the new one.
TEST(DatabaseFiles, TheNextGameGoesIntoTheFileNowAtTheName)
{
    struct Case
    {
        const char *what;
        std::function<void(const TempDir &)> change;
        QStringList atTheName;  // the players of the file at the name afterwards
    };
    const auto remove = [](const TempDir &dir, const QString &suffix) {
        ASSERT_EQ(::unlink(Encoded(DatabasePath(dir.Path()) + suffix).constData()), 0) << suffix.toStdString();
    };
    const Case cases[] = {
        {"deleted with its -wal and -shm",
         [&](const TempDir &dir) {
             for (const char *suffix : {"", "-wal", "-shm"})
                 remove(dir, QString::fromLatin1(suffix));
         },
         {"second"}},
        {"deleted alone", [&](const TempDir &dir) { remove(dir, {}); }, {"second"}},
        {"moved away",
         [](const TempDir &dir) {
             ASSERT_EQ(::rename(Encoded(DatabasePath(dir.Path())).constData(), Encoded(dir.File("moved")).constData()),
                       0);
         },
         {"second"}},
        {"replaced by another database",
         [](const TempDir &dir) {
             ResultsDatabase other;
             ASSERT_TRUE(other.open(dir.File("sub"), kResultsFileName, ResultsDatabase::Access::ReadWrite));
             ASSERT_TRUE(other.record(GameOf(QStringLiteral("other's"))));
             other.close();
             ASSERT_EQ(::rename(Encoded(DatabasePath(dir.File("sub"))).constData(),
                                Encoded(DatabasePath(dir.Path())).constData()),
                       0);
         },
         {"other's", "second"}},
        {"its -wal and -shm deleted",
         [&](const TempDir &dir) {
             remove(dir, QStringLiteral("-wal"));
             remove(dir, QStringLiteral("-shm"));
         },
         {"first", "second"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(QDir().mkdir(dir.File("sub")));
        WaitedResults results(dir.Path());
        ASSERT_TRUE(results.record(QStringLiteral("first")));
        const struct stat first = Lstat(DatabasePath(dir.Path()));

        c.change(dir);
        ASSERT_TRUE(results.record(QStringLiteral("second")));
        EXPECT_EQ(results.newestPlayers(), c.atTheName);
        results.close();
        // The last close removed the log of the file at the name: nothing
        // of the first one's is left to meet it.
        EXPECT_FALSE(QFileInfo::exists(DatabasePath(dir.Path()) + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(DatabasePath(dir.Path()) + "-shm"));
        // Nor of the first one beside it, moved away.
        EXPECT_FALSE(QFileInfo::exists(dir.File("moved-wal")));

        EXPECT_EQ(PlayersIn(DatabasePath(dir.Path())), c.atTheName);
        EXPECT_EQ(IntegrityAt(DatabasePath(dir.Path())), QStringLiteral("ok"));
        // The first file, moved away, keeps its game.
        if (QFileInfo::exists(dir.File("moved"))) {
            EXPECT_EQ(Lstat(dir.File("moved")).st_ino, first.st_ino);
            EXPECT_EQ(PlayersIn(dir.File("moved")), QStringList({"first"}));
            EXPECT_EQ(IntegrityAt(dir.File("moved")), QStringLiteral("ok"));
        }
    }
}

// A -wal, -shm or -journal that is not the file's own is never applied to
// it: the file and everything beside it are left as they are, and the
// reason names the companion. One that is its own (left by a killed copy)
// is applied.
TEST(DatabaseFiles, AJournalOfAnotherFileIsRefusedAndTheFilesOwnIsApplied)
{
    struct Case
    {
        const char *what;
        // Makes the folder; the other connection, when it stays open.
        std::function<void(const TempDir &, std::unique_ptr<ForeignConnection> &)> make;
        FileError expected;
        const char *named;  // the companion the reason names
    };
    const auto killedWithRow = [](const QString &path) {
        ForeignConnection writer(path);
        writer.exec("PRAGMA journal_mode = WAL");
        writer.exec("CREATE TABLE kept (x)");
        writer.exec("INSERT INTO kept VALUES ('in the log')");
        writer.closeAsIfKilled();
    };
    const auto moveOver = [](const QString &from, const QString &to) {
        ASSERT_EQ(::rename(Encoded(from).constData(), Encoded(to).constData()), 0);
    };
    const Case cases[] = {
        {"a -wal beside no file",
         [](const TempDir &dir, auto &) { TempDir::WriteBytes(DatabasePath(dir.Path()) + "-wal", "a log"); },
         FileError::ForeignJournal, "-wal"},
        {"a -journal beside no file",
         [](const TempDir &dir, auto &) { TempDir::WriteBytes(DatabasePath(dir.Path()) + "-journal", "a journal"); },
         FileError::ForeignJournal, "-journal"},
        {"a killed copy's log, older than the file now at the name",
         [&](const TempDir &dir, auto &) {
             {
                 ForeignConnection other(dir.File("sub/other"));
                 other.exec("CREATE TABLE other (x)");
             }
             killedWithRow(DatabasePath(dir.Path()));
             ASSERT_EQ(::unlink(Encoded(DatabasePath(dir.Path())).constData()), 0);
             // A copy, so a file of its own made now: a backup put back by hand.
             ASSERT_TRUE(QFile::copy(dir.File("sub/other"), DatabasePath(dir.Path())));
         },
         FileError::ForeignJournal, "-wal"},
        {"the -shm of a file another connection still has open under another name",
         [&](const TempDir &dir, auto &other) {
             // Made first, so that it is older than the other's log.
             {
                 ForeignConnection older(dir.File("sub/older"));
                 older.exec("CREATE TABLE older (x)");
             }
             other = std::make_unique<ForeignConnection>(DatabasePath(dir.Path()));
             other->exec("PRAGMA journal_mode = WAL");
             other->exec("CREATE TABLE live (x)");
             moveOver(DatabasePath(dir.Path()), dir.File("sub/moved"));
             moveOver(dir.File("sub/older"), DatabasePath(dir.Path()));
         },
         FileError::ForeignJournal, "-shm"},
        {"a -wal that is a symlink",
         [](const TempDir &dir, auto &) {
             {
                 ForeignConnection made(DatabasePath(dir.Path()));
                 made.exec("CREATE TABLE made (x)");
             }
             ASSERT_EQ(::symlink("elsewhere", Encoded(DatabasePath(dir.Path()) + "-wal").constData()), 0);
         },
         FileError::NotAFile, "-wal"},
        {"its own log, left by a killed copy",
         [&](const TempDir &dir, auto &) { killedWithRow(DatabasePath(dir.Path())); }, FileError::NoError, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(QDir().mkdir(dir.File("sub")));
        std::unique_ptr<ForeignConnection> other;
        c.make(dir, other);
        const QStringList before = FolderAsItIs(dir.Path());
        ResultsDatabase db;
        const FileResult opened = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite);
        db.close();

        EXPECT_EQ(opened.error(), c.expected) << fileErrorName(opened.error());
        if (c.expected != FileError::NoError) {
            EXPECT_EQ(opened.path(), DatabasePath(dir.Path()) + QString::fromLatin1(c.named));
            EXPECT_EQ(FolderAsItIs(dir.Path()), before);
        } else {
            ForeignConnection reader(DatabasePath(dir.Path()), SQLITE_OPEN_READONLY);
            EXPECT_EQ(reader.text("SELECT x FROM kept"), QStringLiteral("in the log"));
        }
    }
}

// Where shared memory cannot be trusted (here FUSE): a rollback journal,
// nothing mapped, and a database found in WAL mode, its log holding a row
// the file does not, taken in whole and turned to the rollback journal.
TEST_F(FuseTest, OnFuseTheDatabaseKeepsARollbackJournalAndMapsNothing)
{
    const QString backingPath = backing + u'/' + kResultsFileName;
    {
        ForeignConnection writer(backingPath);
        writer.exec("PRAGMA journal_mode = WAL");
        writer.exec("CREATE TABLE kept (x)");
        writer.exec("INSERT INTO kept VALUES ('in the log')");
        writer.closeAsIfKilled();
    }
    ASSERT_TRUE(QFileInfo(backingPath + "-wal").size() > 0);
    WaitedResults results(folder);

    ASSERT_TRUE(results.record(QStringLiteral("on fuse")));
    ASSERT_TRUE(results.record(QStringLiteral("again")));
    // The exclusive lock it was taken in with is let go: another copy writes.
    {
        ForeignConnection other(folder + u'/' + kResultsFileName, SQLITE_OPEN_READWRITE);
        EXPECT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        EXPECT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    }

    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(QFile::encodeName(kResultsFileName)));
    EXPECT_FALSE(QFileInfo::exists(backingPath + "-wal"));
    EXPECT_EQ(results.newestPlayers(), QStringList({"on fuse", "again"}));
    results.close();
    ForeignConnection reader(backingPath, SQLITE_OPEN_READONLY);
    EXPECT_EQ(reader.text("PRAGMA journal_mode"), QStringLiteral("delete"));
    EXPECT_EQ(reader.text("SELECT x FROM kept"), QStringLiteral("in the log"));
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), QStringLiteral("ok"));
}

TEST(DatabaseFiles, AFileWithNoWriteBitIsRead)
{
    TempDir dir;
    MakeWithTwoGames(dir.Path());
    ASSERT_EQ(::chmod(Encoded(DatabasePath(dir.Path())).constData(), 0444), 0);
    ExpectReadOnly(dir.Path(), FileError::ReadOnlyFile);
}

class ReadOnlyDisk : public TmpfsTest
{
public:
    ReadOnlyDisk() : TmpfsTest("size=1m") { }
};

TEST_F(ReadOnlyDisk, ADatabaseOnAReadOnlyDiskIsRead)
{
    MakeWithTwoGames(folder);
    ASSERT_TRUE(mount.RemountReadOnly());
    ExpectReadOnly(folder, FileError::ReadOnlyDisk);
}

// Read-only access to a database in WAL mode: through the -wal and -shm of
// a copy that has it open (seeing what it committed), or, with no -wal, read
// as it is and refused when a copy wrote it meanwhile; a -wal with changes
// and no -shm cannot be read without writing. Nothing is made beside it.
TEST(DatabaseFiles, ReadOnlyAccessToAWalDatabaseMakesNothing)
{
    TempDir dir;
    MakeWithTwoGames(dir.Path());
    const QString path = DatabasePath(dir.Path());
    const auto gamesRead = [&](std::function<void()> meanwhile = {}) {
        QStringList players;
        ResultsDatabase db;
        FileResult result = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadOnly);
        if (result)
            result = db.inSnapshot([&] {
                const FileResult read
                    = db.forEachGame([&](const StoredGame &game) { players.append(game.game.player); });
                if (meanwhile)
                    meanwhile();
                return read;
            });
        return std::make_pair(result, players);
    };

    const QStringList closed = FolderAsItIs(dir.Path());
    auto [read, players] = gamesRead();
    EXPECT_TRUE(read) << fileErrorName(read.error());
    EXPECT_EQ(players, QStringList({"one", "two"}));
    EXPECT_EQ(FolderAsItIs(dir.Path()), closed);

    std::tie(read, players) = gamesRead([&] {
        ForeignConnection writer(path);
        writer.exec("INSERT INTO games (player, started, source, outcome) VALUES ('meanwhile', '', 'played', 'won')");
    });
    EXPECT_EQ(read.error(), FileError::ChangedDuringRead);

    {
        ForeignConnection writer(path);
        ASSERT_EQ(writer.exec("INSERT INTO games (player, started, source, outcome) "
                              "VALUES ('live', '', 'played', 'won')"),
                  SQLITE_OK);
        const QStringList open = FolderAsItIs(dir.Path());
        std::tie(read, players) = gamesRead();
        EXPECT_TRUE(read) << fileErrorName(read.error());
        EXPECT_EQ(players, QStringList({"one", "two", "meanwhile", "live"}));
        EXPECT_EQ(QStringList(FolderAsItIs(dir.Path())).size(), open.size());
        writer.closeAsIfKilled();
    }
    ASSERT_EQ(::unlink(Encoded(path + "-shm").constData()), 0);
    const QStringList noShm = FolderAsItIs(dir.Path());
    std::tie(read, players) = gamesRead();
    EXPECT_EQ(read.error(), FileError::JournalUnreadable);
    EXPECT_EQ(FolderAsItIs(dir.Path()), noShm);
}
