// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results database, Результаты.sqlite beside the settings file and the
// history log: every game and every press, for the results window and the
// export.
//
// Why the SQLite C library and not Qt's SQL module: SQLITE_OPEN_NOFOLLOW,
// which Qt's driver cannot pass, so a symlink put in the file's place is
// never followed; the busy handling exactly as the worker wants it (no busy
// timeout at all: a held lock comes back at once as DatabaseBusy, and the
// worker waits it out with its own pauses and bound, never blocking its
// queue for long); the pragmas (journal, synchronous, foreign keys) set on
// the one connection in a known order before any statement; SQLite's file
// controls and URI parameters; and the connection owned by one thread
// alone, with no connection registry shared between threads as
// QSqlDatabase keeps.
//
// Nothing of the file is written before it is known to be a database of a
// version this program knows: a file of junk bytes, a directory, a FIFO, a
// file that cannot be read or one of a newer schema is refused with its
// reason and never overwritten, truncated or deleted. Before SQLite is
// given the path, the entry is looked at with O_NOFOLLOW | O_NONBLOCK, so a
// FIFO under the name never blocks the thread, and the -wal, -shm and
// -journal beside it must be its own (DatabaseFiles.h).
//
// The journal follows the file system: the write-ahead log (WAL) where
// shared memory can be trusted, so that readers never wait for a writer; a
// rollback journal (DELETE) and nothing mapped on network and FUSE file
// systems (DatabaseFiles.h), where a database found in WAL mode is taken in
// with the log read into the connection's own memory and turned to the
// rollback journal.
//
// Read-only access makes and changes nothing beside the file: a database
// with a rollback journal is read under SQLite's shared lock; one in WAL
// mode whose -wal and -shm are there is read through them; one in WAL mode
// with no -wal (so no copy has it open, and everything is in the file) is
// read without locks (SQLite's "immutable"), and inSnapshot() then checks
// that nothing wrote it meanwhile (ChangedDuringRead); one whose -wal holds
// changes but has no -shm, or lies on a file system that cannot share
// memory, cannot be read without writing (JournalUnreadable).
//
// An object is used on one thread only: the database's thread in the game,
// any one thread in a program without windows (the export, the tests).

#include "files/FileResult.h"
#include "results/DatabaseFiles.h"
#include "results/GameRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>

struct sqlite3;
class SqliteStatement;

inline const QString kResultsFileName = QStringLiteral("Результаты.sqlite");

// A record with its place among the records of its lane count and delay.
struct PersonalBest
{
    qint64 place = 0;
    StoredGame game;
};

class ResultsDatabase
{
public:
    enum class Access {
        ReadWrite,  // made when missing, and brought to the newest schema
        ReadOnly,   // as it is: Missing when there is none; never written
    };

    // The newest schema version this program writes.
    static int schemaVersion();

    ResultsDatabase() = default;
    ResultsDatabase(const ResultsDatabase &) = delete;
    ResultsDatabase &operator=(const ResultsDatabase &) = delete;
    ~ResultsDatabase();

    // Opens the database `fileName` in `folder`. ReadWrite refuses, without
    // trying, a file that this user cannot write (ReadOnlyFile, ReadOnlyDisk,
    // PermissionDenied: such a file can still be opened ReadOnly), and makes
    // a missing one with open(2) before SQLite opens it.
    FileResult open(const QString &folder, const QString &fileName, Access access);
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    // True while the name still reaches the file that is open, and the -wal
    // and -shm under their names are still the ones SQLite opened with it.
    // False once any was deleted, moved or replaced: the caller closes and
    // opens the file now at the name, so that nothing is written into a
    // file no name reaches.
    bool isAtName() const;
    // Closes the connection. Where the -wal and -shm under their names are
    // still its own, SQLite folds the log into the file it has open and
    // removes them, as at any last close; where they are not, they are left
    // alone (they may be another file's now).
    void close();
    // The file's full path, once open() was called.
    QString path() const { return m_path; }

    // The game and all its presses in one transaction: all of it or none.
    // `id` gets the game's number, and `newRecord` whether the game is now
    // its player's record for its lane count and starting delay (it beat
    // the one kept before, or there was none).
    FileResult record(const GameRecord &game, qint64 *id = nullptr, bool *newRecord = nullptr);

    // Runs `work` in one write transaction, committed when it succeeds and
    // rolled back when it fails: LockBusy at once while another connection
    // writes.
    FileResult inTransaction(const std::function<FileResult()> &work);
    // Runs `work` in one read transaction: every read in it sees the
    // database as it was when the first one began, whatever another
    // connection commits meanwhile. Never waits for a writer (WAL). Inside
    // another inSnapshot(), it is part of that one. A database read without
    // locks fails with ChangedDuringRead when anything wrote it meanwhile.
    FileResult inSnapshot(const std::function<FileResult()> &work);
    // Inside inTransaction(): one game and its presses, as record() has it.
    FileResult insertGame(const GameRecord &game, qint64 *id = nullptr, bool *newRecord = nullptr);

    // A game taken in from the history log: no presses, no duration, and
    // its start already as stored (ISO 8601 with the offset).
    struct ImportedGame
    {
        QString player;
        QString started;
        std::optional<int> lanes;
        std::optional<int> startDelayMs;
        GameOutcome outcome = GameOutcome::Lost;
        std::optional<int> lanesClimbed;
        std::optional<int> lostLane;
    };
    // Inside inTransaction(): the games, in order, through one statement.
    FileResult insertImportedGames(const QList<ImportedGame> &games);

    // How far the history log has been taken in: where the next line starts,
    // where the log ended when it began, and what the lines read so far say
    // about the games that follow. Kept in the database, so that a run that
    // is stopped half way goes on where it was, and the log is taken in once.
    struct ImportState
    {
        qint64 offset = 0;
        qint64 end = 0;
        bool skipping = false;  // inside a line too long or holding a NUL: junk up to its end
        QString player;         // of the last name line, empty before the first
        QString started;        // that line's date and time, ISO 8601 with the offset
        std::optional<int> lanes;
        std::optional<int> startDelayMs;
        bool done = false;

        bool operator==(const ImportState &) const = default;
    };
    // Inside inTransaction(): the state, or nothing when no import was begun.
    FileResult readImportState(std::optional<ImportState> &state);
    // Inside inTransaction(): the state saved, the first one made.
    FileResult saveImportState(const ImportState &state);

    // Every game, oldest first, one at a time: the memory used does not grow
    // with the number of games. A database of version 0 has none.
    FileResult forEachGame(const std::function<void(const StoredGame &)> &take);
    // Every press, by game and then in the order pressed.
    FileResult forEachPress(const std::function<void(const StoredPress &)> &take);
    // The newest `limit` games, newest first.
    FileResult newestGames(int limit, QList<StoredGame> &games);

    // A player's totals, kept up as the games are recorded (the streaks in
    // the order they were recorded).
    struct PlayerTotals
    {
        QString player;
        int games = 0;
        int wins = 0;
        int losses = 0;
        int currentStreak = 0;
        int longestStreak = 0;
        qint64 reactions = 0;  // presses that count as reactions
    };
    // Every player's totals, in no particular order.
    FileResult forEachPlayer(const std::function<void(const PlayerTotals &)> &take);
    // `count` of the player's reaction times (counted presses only) in
    // order from the fastest, starting at `first` (0 for the fastest): the
    // median is one step into the index, whatever the number of presses.
    FileResult rankedReactions(const QString &player, qint64 first, qint64 count, QList<qint64> &reactionsUs);
    // The results window's tables a page at a time, so that what it holds
    // does not grow with the database. Counts first, then rows from the
    // `first` (0 for the first row).
    FileResult countPlayers(qint64 &count);
    // Players' totals by name.
    FileResult playersByName(qint64 first, qint64 count, QList<PlayerTotals> &players);
    // The row of the player among the players by name; -1 when there is none.
    FileResult playerRow(const QString &player, qint64 &row);
    // The records (ResultsSchema.h): each player's best win for each lane
    // count and starting delay, a clean win or an imported one whose
    // settings are known. The lane counts that have any, fewest lanes first.
    FileResult recordLaneCounts(QList<int> &lanes);
    FileResult countRecords(int lanes, qint64 &count);
    // One lane count's records from the `first`, as they rank: the fixed
    // delays from the lowest, then random; within one delay from the lowest
    // median reaction, a win without one last, ties to the earlier game.
    // Each with its place among the records of its delay (1 for the best).
    FileResult records(int lanes, qint64 first, qint64 count, QList<PersonalBest> &records);
    // The game that is the player's record for the setting; -1 for none.
    FileResult recordOf(const QString &player, int lanes, int startDelayMs, qint64 &game);
    // Games newest first: how many of them up to `limit`, and the newest
    // game's number (-1 for none).
    FileResult countNewestGames(qint64 limit, qint64 &count, qint64 &newestId);
    FileResult newestGames(qint64 first, qint64 count, QList<StoredGame> &games);
    // The newest game's lane count: none without a game, or where unknown.
    FileResult newestGameLanes(std::optional<int> &lanes);
    // The median reaction of each of the player's clean games (every hit a
    // reaction, at least one), with when it began, oldest first.
    FileResult cleanGameMedians(const QString &player, QList<std::pair<QDateTime, qint64>> &medians);
    // How many games the player lost on each lane (counted from the top),
    // for each lane count; games of an unknown lane count are left out.
    FileResult lossesByLaneCount(const QString &player, QMap<int, QMap<int, int>> &losses);
    // Removes every game of the player, with its presses and totals, in one
    // transaction; `removed` gets how many games.
    FileResult removePlayer(const QString &player, int *removed = nullptr);

private:
    // What a database read without locks must still be at the end.
    struct Unchanged
    {
        struct stat file;
        bool walThere = false;
        qint64 walSize = 0;
    };

    FileResult failure(int code) const;
    // After a read-only open: how the database is to be read (see above).
    FileResult openForReadingOnly(bool sharedMemoryTrusted, const struct stat &file);
    FileResult configure(Access access, bool sharedMemoryTrusted);
    bool isUnchanged() const;
    // The schema version of the file as it is now; 0 where it cannot be read.
    int storedVersion();
    bool hasGamesTable();
    // Each row of a read, in order; no rows where there is no games table yet.
    FileResult forEachRow(QByteArrayView sql, const std::function<void(SqliteStatement &)> &bind,
                          const std::function<void(const SqliteStatement &)> &take);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QByteArray m_sqlitePath;  // the folder's real path and the name
    FileIdentity m_file;
    std::optional<FileIdentity> m_wal;
    std::optional<FileIdentity> m_shm;
    bool m_readOnly = false;
    std::optional<Unchanged> m_unlocked;
    int m_snapshotDepth = 0;
};
