// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsDatabase.h"

#include "files/LockedFolder.h"
#include "files/UniqueFd.h"
#include "results/SchemaMigration.h"
#include "results/SqliteStatement.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Version 1: the games and their presses. A game's reaction figures are
// kept with it, so the window's tables need not read every press.
constexpr const char *kSchemaV1 = R"sql(
CREATE TABLE games (
    id INTEGER PRIMARY KEY,
    player TEXT NOT NULL,
    started TEXT NOT NULL,
    source TEXT NOT NULL CHECK (source IN ('played', 'imported')),
    lanes INTEGER,
    start_delay_ms INTEGER,
    outcome TEXT NOT NULL CHECK (outcome IN ('won', 'lost', 'dropped')),
    lanes_climbed INTEGER,
    lost_lane INTEGER,
    duration_ms INTEGER,
    median_reaction_us INTEGER,
    best_reaction_us INTEGER
);
CREATE TABLE presses (
    game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
    press INTEGER NOT NULL,
    lane INTEGER NOT NULL,
    delay_ms INTEGER NOT NULL,
    phase TEXT NOT NULL CHECK (phase IN ('lit', 'dark')),
    reaction_us INTEGER NOT NULL,
    PRIMARY KEY (game, press)
) WITHOUT ROWID;
CREATE TABLE history_import (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    log_offset INTEGER NOT NULL,
    log_end INTEGER NOT NULL,
    skipping INTEGER NOT NULL,
    player TEXT,
    started TEXT,
    lanes INTEGER,
    start_delay_ms INTEGER,
    done INTEGER NOT NULL
);
CREATE INDEX games_by_player ON games (player, id);
CREATE INDEX games_by_setting ON games (lanes, start_delay_ms, outcome);

-- What the results window shows first, kept up as games are recorded, so
-- that opening it reads a few rows a player instead of every game and
-- press: each player's totals and streaks (in the order the games were
-- recorded), and each player's lit reaction times in order, from which a
-- median or the best is one step into the index. The reactions name their
-- player by number, which keeps them at about half the size of the presses.
CREATE TABLE players (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    games INTEGER NOT NULL DEFAULT 0,
    wins INTEGER NOT NULL DEFAULT 0,
    losses INTEGER NOT NULL DEFAULT 0,
    current_streak INTEGER NOT NULL DEFAULT 0,
    longest_streak INTEGER NOT NULL DEFAULT 0,
    lit_presses INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE lit_reactions (
    player INTEGER NOT NULL,
    reaction_us INTEGER NOT NULL,
    game INTEGER NOT NULL,
    press INTEGER NOT NULL,
    PRIMARY KEY (player, reaction_us, game, press)
) WITHOUT ROWID;
-- The best wins are ranked in this index's order alone.
CREATE INDEX wins_by_setting ON games (player, coalesce(lanes, -1), coalesce(start_delay_ms, -1) = 0,
    coalesce(start_delay_ms, 0), median_reaction_us IS NULL, median_reaction_us, id) WHERE outcome = 'won';
-- A dropped game neither extends nor breaks a streak.
CREATE TRIGGER game_into_players AFTER INSERT ON games BEGIN
    INSERT INTO players (name) VALUES (NEW.player) ON CONFLICT (name) DO NOTHING;
    UPDATE players SET
        games = games + 1,
        wins = wins + (NEW.outcome = 'won'),
        losses = losses + (NEW.outcome = 'lost'),
        current_streak = CASE NEW.outcome WHEN 'won' THEN current_streak + 1 WHEN 'lost' THEN 0
                         ELSE current_streak END,
        longest_streak = max(longest_streak, current_streak + (NEW.outcome = 'won'))
    WHERE name = NEW.player;
END;
CREATE TRIGGER lit_press_into_reactions AFTER INSERT ON presses WHEN NEW.phase = 'lit' BEGIN
    UPDATE players SET lit_presses = lit_presses + 1
        WHERE name = (SELECT player FROM games WHERE id = NEW.game);
    INSERT INTO lit_reactions (player, reaction_us, game, press)
        SELECT players.id, NEW.reaction_us, NEW.game, NEW.press
        FROM games JOIN players ON players.name = games.player WHERE games.id = NEW.game;
END;
)sql";

const SchemaMigration &migration()
{
    static const SchemaMigration steps({kSchemaV1});
    return steps;
}

constexpr const char *kGameColumns = "id, player, started, source, lanes, start_delay_ms, outcome, lanes_climbed, "
                                     "lost_lane, duration_ms, median_reaction_us, best_reaction_us";

std::optional<int> toInt(std::optional<qint64> value)
{
    if (!value)
        return std::nullopt;
    return int(*value);
}

GameOutcome outcomeOf(const QString &name)
{
    if (name == QLatin1String("won"))
        return GameOutcome::Won;
    if (name == QLatin1String("lost"))
        return GameOutcome::Lost;
    return GameOutcome::Dropped;
}

StoredGame gameOf(const SqliteStatement &row)
{
    StoredGame stored;
    stored.id = row.integer(0);
    stored.game.player = row.text(1);
    stored.startedText = row.text(2);
    stored.game.started = QDateTime::fromString(stored.startedText, Qt::ISODate);
    stored.game.source = row.text(3) == QLatin1String("imported") ? GameSource::Imported : GameSource::Played;
    stored.game.lanes = toInt(row.optionalInteger(4));
    stored.game.startDelayMs = toInt(row.optionalInteger(5));
    stored.game.outcome = outcomeOf(row.text(6));
    stored.game.lanesClimbed = toInt(row.optionalInteger(7));
    stored.game.lostLane = toInt(row.optionalInteger(8));
    stored.game.durationMs = row.optionalInteger(9);
    stored.medianReactionUs = row.optionalInteger(10);
    stored.bestReactionUs = row.optionalInteger(11);
    return stored;
}

std::optional<qint64> wide(std::optional<int> value)
{
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int ResultsDatabase::schemaVersion()
{
    return migration().latestVersion();
}

// Without the thread check: the owner closes the connection on its thread
// (ResultsFile::close()), and only a connection left open by a run that
// ended without that thread goes with the object, wherever that is.
ResultsDatabase::~ResultsDatabase()
{
    sqlite3_close(m_db);
}

void ResultsDatabase::close()
{
    if (!m_db)
        return;
    checkNotOnGuiThread("Closing the results database");
    const bool fileAtName = regularFileAt(m_sqlitePath) == m_file;
    const bool walOurs = m_wal && regularFileAt(walPath(m_sqlitePath)) == m_wal;
    const bool shmOurs = m_shm && regularFileAt(shmPath(m_sqlitePath)) == m_shm;
    if (m_wal && !fileAtName) {
        // SQLite folds the log into its file at the last close only while
        // the file is at its name. Moved away, the file gets its log now; a
        // file that was deleted is written no more.
        if (linksOfOpenFile(m_file).value_or(0) > 0)
            sqlite3_exec(m_db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    }
    if ((m_wal && !walOurs) || (m_shm && !shmOurs)) {
        // SQLite's last close removes the -wal and -shm by name: names that
        // now reach other files keep them.
        int keep = 1;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    }
    // Every statement is finalized when its call returns, so nothing keeps
    // the connection open.
    sqlite3_close(m_db);
    m_db = nullptr;
    // The log of a file that no longer has the name is left by SQLite under
    // the name, where it would meet the next file: it is the old file's
    // (the very files the connection opened), and removed, unless another
    // process still uses it.
    if (!fileAtName && m_shm && shmOurs && lockHolders(*m_shm).isEmpty()) {
        for (const QByteArray &companion : {walPath(m_sqlitePath), shmPath(m_sqlitePath)}) {
            const std::optional<FileIdentity> now = regularFileAt(companion);
            if (now && (now == m_wal || now == m_shm))
                ::unlink(companion.constData());
        }
    }
    m_wal.reset();
    m_shm.reset();
    m_unlocked.reset();
    m_readOnly = false;
    m_snapshotDepth = 0;
}

bool ResultsDatabase::isAtName() const
{
    if (!m_db || regularFileAt(m_sqlitePath) != m_file)
        return false;
    return (!m_wal || regularFileAt(walPath(m_sqlitePath)) == m_wal)
        && (!m_shm || regularFileAt(shmPath(m_sqlitePath)) == m_shm);
}

FileResult ResultsDatabase::failure(int code) const
{
    return sqliteFailure(m_db, code, m_path);
}

FileResult ResultsDatabase::open(const QString &folder, const QString &fileName, Access access)
{
    checkNotOnGuiThread("Opening the results database");
    close();
    m_path = FilePlace {folder, fileName}.path();
    // SQLite's NOFOLLOW refuses a symlink anywhere in the path, and a
    // player's home may well be reached through one: SQLite gets the
    // folder's own path, and the refusal is left for the file's name.
    char *resolved = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!resolved)
        return FileResult::fromErrno(errno, FileError::FolderMissing, m_path);
    const QByteArray realFolder(resolved);
    std::free(resolved);
    const QByteArray name = QFile::encodeName(fileName);
    m_sqlitePath = realFolder + '/' + name;
    const UniqueFd folderFd(::open(realFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.isValid())
        return FileResult::fromErrno(errno, errno == ENOENT ? FileError::FolderMissing : FileError::ReadFailed, m_path);
    const bool trusted = sharedMemoryTrustedAt(folderFd.get());

    // The file itself is never opened here but by SQLite: closing a
    // descriptor of it would let go of the locks this process holds on it.
    struct stat before
    { };
    bool exists = false;
    // Looked at twice where another copy made the file meanwhile.
    for (int look = 1;; ++look) {
        exists = ::fstatat(folderFd.get(), name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists) {
            if (errno != ENOENT)
                return FileResult::fromErrno(errno, FileError::ReadFailed, m_path);
            if (access == Access::ReadOnly)
                return FileResult::failure(FileError::Missing, m_path);
        } else if (!S_ISREG(before.st_mode)) {
            return FileResult::failure(FileError::NotAFile, m_path);
        } else if (::faccessat(folderFd.get(), name.constData(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
            return FileResult::fromErrno(errno, FileError::ReadFailed, m_path);
        }
        const FileResult companions = checkCompanions(m_sqlitePath, m_path, exists);
        struct stat now
        { };
        if (!companions && !exists && look == 1
            && ::fstatat(folderFd.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (!companions)
            return companions;
        if (access == Access::ReadOnly)
            break;
        // A file this user cannot write is refused before SQLite opens it,
        // which would quietly open it read-only.
        struct statvfs system
        { };
        if (::fstatvfs(folderFd.get(), &system) == 0 && (system.f_flag & ST_RDONLY))
            return FileResult::failure(FileError::ReadOnlyDisk, m_path, EROFS);
        // As for the text files: no write bit at all means read-only, even to root.
        if (exists && (before.st_mode & 0222) == 0)
            return FileResult::failure(FileError::ReadOnlyFile, m_path);
        if (exists && ::faccessat(folderFd.get(), name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return FileResult::fromErrno(errno, FileError::PermissionDenied, m_path);
        // The journal is made beside the file at each write.
        if (::faccessat(folderFd.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
            return FileResult::fromErrno(errno, FileError::PermissionDenied, m_path);
        if (exists)
            break;
        // Made here and then opened, as SQLite opens an existing file: some
        // network and FUSE file systems open a file they create for writing
        // only, and SQLite could never read it back.
        const UniqueFd made(
            ::openat(folderFd.get(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!made.isValid() && errno == EEXIST && look == 1)
            continue;
        if (!made.isValid())
            return FileResult::fromErrno(
                errno, errno == EEXIST ? FileError::ChangedDuringWrite : FileError::WriteFailed, m_path);
        if (::fstat(made.get(), &before) != 0)
            return FileResult::fromErrno(errno, FileError::WriteFailed, m_path);
        exists = true;
        break;
    }
    const int flags = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX
        | (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);

    if (const int code = sqlite3_open_v2(m_sqlitePath.constData(), &m_db, flags, nullptr); code != SQLITE_OK) {
        const FileResult opened = failure(code);
        close();
        return opened;
    }
    // What SQLite opened is what was looked at: a name swapped in between is
    // refused before SQLite reads a byte of it.
    struct stat after
    { };
    if (::fstatat(folderFd.get(), name.constData(), &after, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(after.st_mode)
        || !sameEntry(before, after)) {
        close();
        return FileResult::failure(FileError::ChangedDuringWrite, m_path);
    }
    m_file = {after.st_dev, after.st_ino};
    m_readOnly = access == Access::ReadOnly;
    if (access == Access::ReadWrite && sqlite3_db_readonly(m_db, "main") == 1) {
        close();
        return FileResult::failure(FileError::ReadOnlyFile, m_path);
    }
    if (access == Access::ReadOnly) {
        if (const FileResult how = openForReadingOnly(trusted, after); !how) {
            close();
            return how;
        }
    }
    if (const FileResult configured = configure(access, trusted); !configured) {
        close();
        return configured;
    }
    // The log's files as SQLite opened them, to know them again.
    if (access == Access::ReadWrite && trusted) {
        m_wal = regularFileAt(walPath(m_sqlitePath));
        m_shm = regularFileAt(shmPath(m_sqlitePath));
    }
    return {};
}

FileResult ResultsDatabase::openForReadingOnly(bool sharedMemoryTrusted, const struct stat &file)
{
    // The header through SQLite's own descriptor, before anything is read.
    sqlite3_file *handle = nullptr;
    QByteArray header(100, '\0');
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle
        || handle->pMethods->xRead(handle, header.data(), int(header.size()), 0) != SQLITE_OK)
        header.clear();
    if (headerJournal(header) != HeaderJournal::Wal)
        return {};
    // A database in WAL mode: SQLite would make a -wal and a -shm for the
    // read, and leave them.
    struct stat wal
    { };
    const bool walThere = ::lstat(walPath(m_sqlitePath).constData(), &wal) == 0;
    const std::optional<FileIdentity> shm = regularFileAt(shmPath(m_sqlitePath));
    const bool shmInUse = shm && !lockHolders(*shm).isEmpty();
    if (walThere && (wal.st_size > 0 || shmInUse)) {
        // Read through the log and its shared memory, which SQLite must not
        // make, nor map where that is unsafe.
        if (!shm || !sharedMemoryTrusted)
            return FileResult::failure(FileError::JournalUnreadable, m_path);
        return {};
    }
    // Nothing but the file holds the data, and no copy has it open: read as
    // it is, with no -wal or -shm made for it, and checked afterwards for a
    // copy that wrote it meanwhile.
    sqlite3_close(m_db);
    m_db = nullptr;
    const QByteArray uri = "file:" + m_sqlitePath.toPercentEncoding("/") + "?immutable=1";
    if (const int code
        = sqlite3_open_v2(uri.constData(), &m_db,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
        code != SQLITE_OK)
        return failure(code);
    struct stat after
    { };
    if (::lstat(m_sqlitePath.constData(), &after) != 0 || !sameEntry(after, file))
        return FileResult::failure(FileError::ChangedDuringWrite, m_path);
    m_unlocked = Unchanged {after, walThere, walThere ? qint64(wal.st_size) : 0};
    return {};
}

FileResult ResultsDatabase::configure(Access access, bool sharedMemoryTrusted)
{
    sqlite3_extended_result_codes(m_db, 1);
    // No busy handler: a held lock is DatabaseBusy at once, and the worker
    // waits it out with its own pauses within its bound.
    sqlite3_busy_timeout(m_db, 0);
    if (!sharedMemoryTrusted) {
        // Nothing mapped: the file itself neither (SQLite's default already).
        if (const int code = sqlite3_exec(m_db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr); code != SQLITE_OK)
            return failure(code);
        // In exclusive locking mode from its first read, a database found in
        // WAL mode has its log read into the connection's own memory rather
        // than into a mapped -shm; it is then turned to the rollback
        // journal, below, and the lock let go again.
        if (access == Access::ReadWrite) {
            if (const int code = sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
                code != SQLITE_OK)
                return failure(code);
        }
    }
    // Read before anything is written: junk bytes are NotADatabase here,
    // and a newer schema is refused untouched.
    int version = 0;
    if (const FileResult read = SchemaMigration::readVersion(m_db, m_path, version); !read)
        return read;
    if (version > schemaVersion())
        return FileResult::failure(FileError::NewerSchema, m_path);
    if (access == Access::ReadOnly)
        return {};

    // WAL: readers (the window's queries, the export, another copy) never
    // wait for a writer, and a killed process leaves every committed game.
    // The rollback journal where shared memory cannot be trusted: a killed
    // process leaves every committed game there too.
    {
        const char *mode = sharedMemoryTrusted ? "wal" : "delete";
        SqliteStatement journalMode(m_db, QByteArray("PRAGMA journal_mode = ") + mode);
        const int code = journalMode.step();
        if (code != SQLITE_ROW)
            return failure(code);
        if (journalMode.text(0) != QLatin1String(mode))
            return FileResult::failure(FileError::WriteFailed, m_path);
    }
    if (!sharedMemoryTrusted) {
        if (const int code = sqlite3_exec(m_db, "PRAGMA locking_mode = NORMAL", nullptr, nullptr, nullptr);
            code != SQLITE_OK)
            return failure(code);
    }
    // Each game is on the disk once its transaction is committed, as the
    // settings file is once it is replaced.
    for (const char *pragma : {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"}) {
        if (const int code = sqlite3_exec(m_db, pragma, nullptr, nullptr, nullptr); code != SQLITE_OK)
            return failure(code);
    }
    // The migration reads the file again, which also lets go of the
    // exclusive lock.
    return migration().migrate(m_db, m_path);
}

bool ResultsDatabase::isUnchanged() const
{
    struct stat now
    { };
    if (::lstat(m_sqlitePath.constData(), &now) != 0 || !sameEntry(now, m_unlocked->file)
        || now.st_size != m_unlocked->file.st_size || now.st_mtim.tv_sec != m_unlocked->file.st_mtim.tv_sec
        || now.st_mtim.tv_nsec != m_unlocked->file.st_mtim.tv_nsec
        || now.st_ctim.tv_sec != m_unlocked->file.st_ctim.tv_sec
        || now.st_ctim.tv_nsec != m_unlocked->file.st_ctim.tv_nsec)
        return false;
    // A copy that opened it meanwhile made a -wal; one that wrote into it
    // made the -wal grow. Only a copy's checkpoint writes the file itself,
    // and that needs a -wal.
    struct stat wal
    { };
    const bool walThere = ::lstat(walPath(m_sqlitePath).constData(), &wal) == 0;
    return walThere == m_unlocked->walThere && (!walThere || qint64(wal.st_size) == m_unlocked->walSize);
}

FileResult ResultsDatabase::record(const GameRecord &game, qint64 *id)
{
    checkNotOnGuiThread("Recording a game");
    return inTransaction([&] { return insertGame(game, id); });
}

FileResult ResultsDatabase::inTransaction(const std::function<FileResult()> &work)
{
    if (!m_db)
        return FileResult::failure(FileError::WriteFailed, m_path);
    if (const int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return failure(code);
    FileResult result = work();
    if (result) {
        if (const int code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
            result = failure(code);
    }
    if (!result)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
}

FileResult ResultsDatabase::inSnapshot(const std::function<FileResult()> &work)
{
    if (!m_db)
        return FileResult::failure(FileError::ReadFailed, m_path);
    if (m_snapshotDepth > 0)
        return work();
    if (const int code = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return failure(code);
    ++m_snapshotDepth;
    FileResult result = work();
    --m_snapshotDepth;
    // Nothing was written: ending it can only let go of the snapshot.
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (result && m_unlocked && !isUnchanged())
        result = FileResult::failure(FileError::ChangedDuringRead, m_path);
    return result;
}

FileResult ResultsDatabase::insertGame(const GameRecord &game, qint64 *id)
{
    SqliteStatement insertGame(m_db,
                               "INSERT INTO games (player, started, source, lanes, start_delay_ms, outcome, "
                               "lanes_climbed, lost_lane, duration_ms, median_reaction_us, best_reaction_us) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    if (insertGame.prepareCode() != SQLITE_OK)
        return failure(insertGame.prepareCode());
    insertGame.bind(1, game.player);
    insertGame.bind(2, isoWithOffset(game.started));
    insertGame.bind(3, sourceName(game.source));
    insertGame.bind(4, wide(game.lanes));
    insertGame.bind(5, wide(game.startDelayMs));
    insertGame.bind(6, outcomeName(game.outcome));
    insertGame.bind(7, wide(game.lanesClimbed));
    insertGame.bind(8, wide(game.lostLane));
    insertGame.bind(9, game.durationMs);
    insertGame.bind(10, medianLitReaction(game.presses));
    insertGame.bind(11, bestLitReaction(game.presses));
    if (const int code = insertGame.step(); code != SQLITE_DONE)
        return failure(code);
    const qint64 gameId = sqlite3_last_insert_rowid(m_db);

    if (!game.presses.isEmpty()) {
        SqliteStatement insertPress(m_db,
                                    "INSERT INTO presses (game, press, lane, delay_ms, phase, reaction_us) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (insertPress.prepareCode() != SQLITE_OK)
            return failure(insertPress.prepareCode());
        for (qsizetype i = 0; i < game.presses.size(); ++i) {
            const PressRecord &press = game.presses[i];
            insertPress.bind(1, gameId);
            insertPress.bind(2, qint64(i + 1));
            insertPress.bind(3, qint64(press.lane));
            insertPress.bind(4, qint64(press.delayMs));
            insertPress.bind(5, phaseName(press.phase));
            insertPress.bind(6, press.reactionUs);
            if (const int code = insertPress.step(); code != SQLITE_DONE)
                return failure(code);
            insertPress.reset();
        }
    }
    if (id)
        *id = gameId;
    return {};
}

FileResult ResultsDatabase::insertImportedGames(const QList<ImportedGame> &games)
{
    if (games.isEmpty())
        return {};
    SqliteStatement insert(m_db,
                           "INSERT INTO games (player, started, source, lanes, start_delay_ms, outcome, "
                           "lanes_climbed, lost_lane) VALUES (?1, ?2, 'imported', ?3, ?4, ?5, ?6, ?7)");
    if (insert.prepareCode() != SQLITE_OK)
        return failure(insert.prepareCode());
    const QString won = outcomeName(GameOutcome::Won);
    const QString lost = outcomeName(GameOutcome::Lost);
    const QString dropped = outcomeName(GameOutcome::Dropped);
    for (const ImportedGame &game : games) {
        insert.bind(1, game.player);
        insert.bind(2, game.started);
        insert.bind(3, wide(game.lanes));
        insert.bind(4, wide(game.startDelayMs));
        insert.bind(5, game.outcome == GameOutcome::Won ? won : game.outcome == GameOutcome::Lost ? lost : dropped);
        insert.bind(6, wide(game.lanesClimbed));
        insert.bind(7, wide(game.lostLane));
        if (const int code = insert.step(); code != SQLITE_DONE)
            return failure(code);
        insert.reset();
    }
    return {};
}

FileResult ResultsDatabase::readImportState(std::optional<ImportState> &state)
{
    state.reset();
    SqliteStatement query(m_db,
                          "SELECT log_offset, log_end, skipping, player, started, lanes, start_delay_ms, done "
                          "FROM history_import WHERE id = 1");
    const int code = query.step();
    if (code == SQLITE_DONE)
        return {};
    if (code != SQLITE_ROW)
        return failure(code);
    ImportState read;
    read.offset = query.integer(0);
    read.end = query.integer(1);
    read.skipping = query.integer(2) != 0;
    read.player = query.text(3);
    read.started = query.text(4);
    read.lanes = toInt(query.optionalInteger(5));
    read.startDelayMs = toInt(query.optionalInteger(6));
    read.done = query.integer(7) != 0;
    state = read;
    return {};
}

FileResult ResultsDatabase::saveImportState(const ImportState &state)
{
    SqliteStatement save(m_db,
                         "INSERT OR REPLACE INTO history_import (id, log_offset, log_end, skipping, player, started, "
                         "lanes, start_delay_ms, done) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    save.bind(1, state.offset);
    save.bind(2, state.end);
    save.bind(3, qint64(state.skipping));
    save.bind(4, state.player);
    save.bind(5, state.started);
    save.bind(6, wide(state.lanes));
    save.bind(7, wide(state.startDelayMs));
    save.bind(8, qint64(state.done));
    const int code = save.step();
    return code == SQLITE_DONE ? FileResult() : failure(code);
}

bool ResultsDatabase::hasGamesTable()
{
    // A database of version 0 (a file another copy has only just made) has
    // no tables yet; read as it is, it holds no game.
    int version = 0;
    return SchemaMigration::readVersion(m_db, m_path, version) && version >= 1;
}

FileResult ResultsDatabase::forEachRow(QByteArrayView sql, const std::function<void(SqliteStatement &)> &bind,
                                       const std::function<void(const SqliteStatement &)> &take)
{
    checkNotOnGuiThread("Reading the results database");
    if (!m_db)
        return FileResult::failure(FileError::ReadFailed, m_path);
    if (!hasGamesTable())
        return {};
    SqliteStatement query(m_db, sql);
    if (bind)
        bind(query);
    int code = SQLITE_OK;
    while ((code = query.step()) == SQLITE_ROW)
        take(query);
    return code == SQLITE_DONE ? FileResult() : failure(code);
}

FileResult ResultsDatabase::forEachGame(const std::function<void(const StoredGame &)> &take)
{
    return forEachRow(QByteArray("SELECT ") + kGameColumns + " FROM games ORDER BY id", {},
                      [&take](const SqliteStatement &row) { take(gameOf(row)); });
}

FileResult ResultsDatabase::forEachPress(const std::function<void(const StoredPress &)> &take)
{
    return forEachRow("SELECT game, press, lane, delay_ms, phase, reaction_us FROM presses ORDER BY game, press", {},
                      [&take](const SqliteStatement &row) {
                          StoredPress press;
                          press.game = row.integer(0);
                          press.press = int(row.integer(1));
                          press.record.lane = int(row.integer(2));
                          press.record.delayMs = int(row.integer(3));
                          press.record.phase
                              = row.text(4) == QLatin1String("dark") ? PressPhase::Dark : PressPhase::Lit;
                          press.record.reactionUs = row.integer(5);
                          take(press);
                      });
}

FileResult
ResultsDatabase::forEachLitReaction(const std::function<void(const QString &player, qint64 reactionUs)> &take)
{
    return forEachRow("SELECT games.player, presses.reaction_us FROM presses JOIN games ON games.id = presses.game "
                      "WHERE presses.phase = 'lit' ORDER BY presses.game, presses.press",
                      {}, [&take](const SqliteStatement &row) { take(row.text(0), row.integer(1)); });
}

FileResult ResultsDatabase::newestGames(int limit, QList<StoredGame> &games)
{
    games.clear();
    return forEachRow(
        QByteArray("SELECT ") + kGameColumns + " FROM games ORDER BY id DESC LIMIT ?1",
        [limit](SqliteStatement &query) { query.bind(1, qint64(limit)); },
        [&games](const SqliteStatement &row) { games.append(gameOf(row)); });
}

FileResult ResultsDatabase::forEachPlayer(const std::function<void(const PlayerTotals &)> &take)
{
    return forEachRow("SELECT name, games, wins, losses, current_streak, longest_streak, lit_presses FROM players", {},
                      [&take](const SqliteStatement &row) {
                          take({row.text(0), int(row.integer(1)), int(row.integer(2)), int(row.integer(3)),
                                int(row.integer(4)), int(row.integer(5)), row.integer(6)});
                      });
}

FileResult ResultsDatabase::rankedReactions(const QString &player, qint64 first, qint64 count,
                                            QList<qint64> &reactionsUs)
{
    reactionsUs.clear();
    return forEachRow(
        "SELECT reaction_us FROM lit_reactions WHERE player = (SELECT id FROM players WHERE name = ?1) "
        "ORDER BY reaction_us LIMIT ?3 OFFSET ?2",
        [&](SqliteStatement &query) {
            query.bind(1, player);
            query.bind(2, first);
            query.bind(3, count);
        },
        [&reactionsUs](const SqliteStatement &row) { reactionsUs.append(row.integer(0)); });
}

FileResult ResultsDatabase::forEachBestWin(const std::function<void(const StoredGame &)> &take)
{
    // The ranking runs over the wins' index alone; only the best games are
    // read whole.
    return forEachRow(QByteArray("SELECT ") + kGameColumns
                          + " FROM games WHERE id IN ("
                            "SELECT id FROM (SELECT id, row_number() OVER ("
                            "PARTITION BY player, coalesce(lanes, -1), coalesce(start_delay_ms, -1) = 0 "
                            "ORDER BY coalesce(start_delay_ms, 0), median_reaction_us IS NULL, median_reaction_us, id"
                            ") AS rank FROM games WHERE outcome = 'won') WHERE rank = 1) "
                            "ORDER BY player, coalesce(lanes, -1), coalesce(start_delay_ms, -1) = 0",
                      {}, [&take](const SqliteStatement &row) { take(gameOf(row)); });
}

FileResult ResultsDatabase::countPlayers(qint64 &count)
{
    count = 0;
    return forEachRow("SELECT count(*) FROM players", {},
                      [&count](const SqliteStatement &row) { count = row.integer(0); });
}

FileResult ResultsDatabase::playersByName(qint64 first, qint64 count, QList<PlayerTotals> &players)
{
    players.clear();
    return forEachRow(
        "SELECT name, games, wins, losses, current_streak, longest_streak, lit_presses FROM players "
        "ORDER BY name LIMIT ?2 OFFSET ?1",
        [&](SqliteStatement &query) {
            query.bind(1, first);
            query.bind(2, count);
        },
        [&players](const SqliteStatement &row) {
            players.append({row.text(0), int(row.integer(1)), int(row.integer(2)), int(row.integer(3)),
                            int(row.integer(4)), int(row.integer(5)), row.integer(6)});
        });
}

FileResult ResultsDatabase::playerRow(const QString &player, qint64 &row)
{
    row = -1;
    return forEachRow(
        "SELECT (SELECT count(*) FROM players WHERE name < ?1) FROM players WHERE name = ?1",
        [&player](SqliteStatement &query) { query.bind(1, player); },
        [&row](const SqliteStatement &found) { row = found.integer(0); });
}

namespace {

// A player's best wins are the first of each group of the wins' index.
constexpr const char *kBestWinGroups
    = "SELECT player, coalesce(lanes, -1) AS lane_key, coalesce(start_delay_ms, -1) = 0 AS random_key "
      "FROM games WHERE outcome = 'won' GROUP BY player, lane_key, random_key";

}  // namespace

FileResult ResultsDatabase::countBestWins(qint64 &count)
{
    count = 0;
    return forEachRow(QByteArray("SELECT count(*) FROM (") + kBestWinGroups + ")", {},
                      [&count](const SqliteStatement &row) { count = row.integer(0); });
}

FileResult ResultsDatabase::bestWins(qint64 first, qint64 count, QList<StoredGame> &games)
{
    games.clear();
    struct Group
    {
        QString player;
        qint64 lanes = 0;
        qint64 random = 0;
    };
    QList<Group> groups;
    FileResult result = forEachRow(
        QByteArray(kBestWinGroups) + " ORDER BY player, lane_key, random_key LIMIT ?2 OFFSET ?1",
        [&](SqliteStatement &query) {
            query.bind(1, first);
            query.bind(2, count);
        },
        [&groups](const SqliteStatement &row) {
            groups.append({row.text(0), row.integer(1), row.integer(2)});
        });
    if (!result || groups.isEmpty())
        return result;
    SqliteStatement best(m_db,
                         QByteArray("SELECT ") + kGameColumns
                             + " FROM games WHERE outcome = 'won' AND player = ?1 AND coalesce(lanes, -1) = ?2 "
                               "AND (coalesce(start_delay_ms, -1) = 0) = ?3 ORDER BY coalesce(start_delay_ms, 0), "
                               "median_reaction_us IS NULL, median_reaction_us, id LIMIT 1");
    if (best.prepareCode() != SQLITE_OK)
        return failure(best.prepareCode());
    for (const Group &group : std::as_const(groups)) {
        best.bind(1, group.player);
        best.bind(2, group.lanes);
        best.bind(3, group.random);
        int code = SQLITE_OK;
        while ((code = best.step()) == SQLITE_ROW)
            games.append(gameOf(best));
        if (code != SQLITE_DONE)
            return failure(code);
        best.reset();
    }
    return {};
}

FileResult ResultsDatabase::countNewestGames(qint64 limit, qint64 &count, qint64 &newestId)
{
    count = 0;
    newestId = -1;
    return forEachRow(
        "SELECT (SELECT count(*) FROM (SELECT 1 FROM games ORDER BY id DESC LIMIT ?1)), "
        "coalesce((SELECT max(id) FROM games), -1)",
        [limit](SqliteStatement &query) { query.bind(1, limit); },
        [&](const SqliteStatement &row) {
            count = row.integer(0);
            newestId = row.integer(1);
        });
}

FileResult ResultsDatabase::newestGames(qint64 first, qint64 count, QList<StoredGame> &games)
{
    games.clear();
    return forEachRow(
        QByteArray("SELECT ") + kGameColumns + " FROM games ORDER BY id DESC LIMIT ?2 OFFSET ?1",
        [&](SqliteStatement &query) {
            query.bind(1, first);
            query.bind(2, count);
        },
        [&games](const SqliteStatement &row) { games.append(gameOf(row)); });
}

FileResult ResultsDatabase::lossesByLane(const QString &player, QMap<int, int> &losses)
{
    losses.clear();
    return forEachRow(
        "SELECT lost_lane, count(*) FROM games WHERE player = ?1 AND outcome = 'lost' AND lost_lane IS NOT NULL "
        "GROUP BY lost_lane",
        [&player](SqliteStatement &query) { query.bind(1, player); },
        [&losses](const SqliteStatement &row) { losses.insert(int(row.integer(0)), int(row.integer(1))); });
}

FileResult ResultsDatabase::removePlayer(const QString &player, int *removed)
{
    checkNotOnGuiThread("Removing results");
    return inTransaction([&]() -> FileResult {
        // The presses go with their games (ON DELETE CASCADE); what is kept
        // up beside them goes by the player's name, in one step each.
        for (const char *sql : {"DELETE FROM lit_reactions WHERE player = (SELECT id FROM players WHERE name = ?1)",
                                "DELETE FROM players WHERE name = ?1", "DELETE FROM games WHERE player = ?1"}) {
            SqliteStatement remove(m_db, sql);
            if (remove.prepareCode() != SQLITE_OK)
                return failure(remove.prepareCode());
            remove.bind(1, player);
            if (const int code = remove.step(); code != SQLITE_DONE)
                return failure(code);
        }
        if (removed)
            *removed = sqlite3_changes(m_db);
        return {};
    });
}
