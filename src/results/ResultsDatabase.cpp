// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsDatabase.h"

#include "files/LockedFolder.h"
#include "files/RegularFile.h"
#include "files/UniqueFd.h"
#include "results/ResultsSchema.h"
#include "results/SchemaMigration.h"
#include "results/SqliteStatement.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// What a query reads of a game, as the database's version has it: one of
// version 1 (a file read as it is, never migrated: the export, a database
// that cannot be written) has no counted press, so no reaction figure and
// no clean game. `table`, when given, names the games' table.
QByteArray gameColumns(int version, const char *table = nullptr)
{
    const QByteArray prefix = table ? QByteArray(table) + '.' : QByteArray();
    QByteArrayList columns;
    for (const char *column : {"id", "player", "started", "source", "lanes", "start_delay_ms", "outcome",
                               "lanes_climbed", "lost_lane", "duration_ms"})
        columns << prefix + column;
    for (const char *column : {"median_reaction_us", "best_reaction_us", "clean"})
        columns << (version >= 2 ? prefix + column : QByteArray("NULL"));
    return columns.join(", ");
}

// The records of version 2, or what stands for them in a database of
// version 1: its imported wins whose settings are known (none of its
// played games is known to be a clean win).
QByteArray recordsTable(int version)
{
    if (version >= 2)
        return "records";
    return "(SELECT player, lanes, start_delay_ms, min(id) AS game, NULL AS median_reaction_us FROM games "
           "WHERE outcome = 'won' AND source = 'imported' AND lanes IS NOT NULL AND start_delay_ms IS NOT NULL "
           "GROUP BY player, lanes, start_delay_ms) AS records";
}

// The order records rank in, within one lane count (records_by_rank).
constexpr const char *kRecordRank = "records.start_delay_ms = 0, records.start_delay_ms, "
                                    "records.median_reaction_us IS NULL, records.median_reaction_us, records.game";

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
    if (const std::optional<qint64> clean = row.optionalInteger(12))
        stored.clean = *clean != 0;
    return stored;
}

std::optional<qint64> wide(std::optional<int> value)
{
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

std::optional<qint64> wide(std::optional<bool> value)
{
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

}  // namespace

int ResultsDatabase::schemaVersion()
{
    return resultsSchema().latestVersion();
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
        const FileResult looked = lookAtRegularFile(folderFd.get(), name, before, m_path);
        exists = bool(looked);
        if (!exists && looked.error() != FileError::Missing)
            return looked;
        if (!exists) {
            if (access == Access::ReadOnly)
                return looked;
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
    if (!lookAtRegularFile(folderFd.get(), name, after, m_path) || !isSameFile(before, after)) {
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
    if (::lstat(m_sqlitePath.constData(), &after) != 0 || !isSameFile(after, file))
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
    return resultsSchema().migrate(m_db, m_path);
}

bool ResultsDatabase::isUnchanged() const
{
    struct stat now
    { };
    if (::lstat(m_sqlitePath.constData(), &now) != 0 || !isSameFile(now, m_unlocked->file)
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

FileResult ResultsDatabase::record(const GameRecord &game, qint64 *id, bool *newRecord)
{
    checkNotOnGuiThread("Recording a game");
    return inTransaction([&] { return insertGame(game, id, newRecord); });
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

FileResult ResultsDatabase::insertGame(const GameRecord &game, qint64 *id, bool *newRecord)
{
    SqliteStatement insertGame(m_db,
                               "INSERT INTO games (player, started, source, lanes, start_delay_ms, outcome, "
                               "lanes_climbed, lost_lane, duration_ms, median_reaction_us, best_reaction_us, clean) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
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
    insertGame.bind(10, medianReaction(game.presses));
    insertGame.bind(11, bestReaction(game.presses));
    // An imported game has no presses to tell by.
    insertGame.bind(12, game.source == GameSource::Played ? wide(everyHitCounted(game.presses)) : std::nullopt);
    if (const int code = insertGame.step(); code != SQLITE_DONE)
        return failure(code);
    const qint64 gameId = sqlite3_last_insert_rowid(m_db);

    if (!game.presses.isEmpty()) {
        SqliteStatement insertPress(m_db,
                                    "INSERT INTO presses (game, press, lane, delay_ms, phase, reaction_us, counted) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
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
            insertPress.bind(7, wide(press.counted));
            if (const int code = insertPress.step(); code != SQLITE_DONE)
                return failure(code);
            insertPress.reset();
        }
    }
    if (id)
        *id = gameId;
    if (newRecord) {
        // The trigger has kept the game where it beat the player's record
        // for its setting, or where there was none.
        *newRecord = false;
        if (game.lanes && game.startDelayMs) {
            qint64 recordGame = -1;
            if (const FileResult read = recordOf(game.player, *game.lanes, *game.startDelayMs, recordGame); !read)
                return read;
            *newRecord = recordGame == gameId;
        }
    }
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

int ResultsDatabase::storedVersion()
{
    int version = 0;
    return SchemaMigration::readVersion(m_db, m_path, version) ? version : 0;
}

bool ResultsDatabase::hasGamesTable()
{
    // A database of version 0 (a file another copy has only just made) has
    // no tables yet; read as it is, it holds no game.
    return storedVersion() >= 1;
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
    return forEachRow("SELECT " + gameColumns(storedVersion()) + " FROM games ORDER BY id", {},
                      [&take](const SqliteStatement &row) { take(gameOf(row)); });
}

FileResult ResultsDatabase::forEachPress(const std::function<void(const StoredPress &)> &take)
{
    const QByteArray counted = storedVersion() >= 2 ? "counted" : "NULL";
    return forEachRow(
        "SELECT game, press, lane, delay_ms, phase, reaction_us, " + counted + " FROM presses ORDER BY game, press", {},
        [&take](const SqliteStatement &row) {
            StoredPress press;
            press.game = row.integer(0);
            press.press = int(row.integer(1));
            press.record.lane = int(row.integer(2));
            press.record.delayMs = int(row.integer(3));
            press.record.phase = row.text(4) == QLatin1String("dark") ? PressPhase::Dark : PressPhase::Lit;
            press.record.reactionUs = row.integer(5);
            if (const std::optional<qint64> counted = row.optionalInteger(6))
                press.record.counted = *counted != 0;
            take(press);
        });
}

FileResult ResultsDatabase::newestGames(int limit, QList<StoredGame> &games)
{
    games.clear();
    return forEachRow(
        "SELECT " + gameColumns(storedVersion()) + " FROM games ORDER BY id DESC LIMIT ?1",
        [limit](SqliteStatement &query) { query.bind(1, qint64(limit)); },
        [&games](const SqliteStatement &row) { games.append(gameOf(row)); });
}

namespace {

// A player's totals; none of the presses of version 1 counts.
QByteArray playerColumns(int version)
{
    return QByteArray("name, games, wins, losses, current_streak, longest_streak, ")
        + (version >= 2 ? "reactions" : "0");
}

ResultsDatabase::PlayerTotals totalsOf(const SqliteStatement &row)
{
    return {row.text(0),         int(row.integer(1)), int(row.integer(2)), int(row.integer(3)),
            int(row.integer(4)), int(row.integer(5)), row.integer(6)};
}

}  // namespace

FileResult ResultsDatabase::forEachPlayer(const std::function<void(const PlayerTotals &)> &take)
{
    return forEachRow("SELECT " + playerColumns(storedVersion()) + " FROM players", {},
                      [&take](const SqliteStatement &row) { take(totalsOf(row)); });
}

FileResult ResultsDatabase::rankedReactions(const QString &player, qint64 first, qint64 count,
                                            QList<qint64> &reactionsUs)
{
    reactionsUs.clear();
    // None of the presses of version 1 counts.
    if (m_db && storedVersion() < 2)
        return {};
    return forEachRow(
        "SELECT reaction_us FROM reaction_times WHERE player = (SELECT id FROM players WHERE name = ?1) "
        "ORDER BY reaction_us LIMIT ?3 OFFSET ?2",
        [&](SqliteStatement &query) {
            query.bind(1, player);
            query.bind(2, first);
            query.bind(3, count);
        },
        [&reactionsUs](const SqliteStatement &row) { reactionsUs.append(row.integer(0)); });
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
        "SELECT " + playerColumns(storedVersion()) + " FROM players ORDER BY name LIMIT ?2 OFFSET ?1",
        [&](SqliteStatement &query) {
            query.bind(1, first);
            query.bind(2, count);
        },
        [&players](const SqliteStatement &row) { players.append(totalsOf(row)); });
}

FileResult ResultsDatabase::playerRow(const QString &player, qint64 &row)
{
    row = -1;
    return forEachRow(
        "SELECT (SELECT count(*) FROM players WHERE name < ?1) FROM players WHERE name = ?1",
        [&player](SqliteStatement &query) { query.bind(1, player); },
        [&row](const SqliteStatement &found) { row = found.integer(0); });
}

FileResult ResultsDatabase::recordLaneCounts(QList<int> &lanes)
{
    lanes.clear();
    // One step into the records' index for each lane count: there are a
    // few, however many records there are.
    const QByteArray next = "SELECT min(lanes) FROM " + recordsTable(storedVersion()) + " WHERE lanes > ?1";
    std::optional<qint64> after = std::numeric_limits<qint64>::min();
    while (after) {
        const qint64 above = *after;
        after.reset();
        const FileResult read = forEachRow(
            next, [above](SqliteStatement &query) { query.bind(1, above); },
            [&after](const SqliteStatement &row) { after = row.optionalInteger(0); });
        if (!read)
            return read;
        if (after)
            lanes.append(int(*after));
    }
    return {};
}

FileResult ResultsDatabase::countRecords(int lanes, qint64 &count)
{
    count = 0;
    return forEachRow(
        "SELECT count(*) FROM " + recordsTable(storedVersion()) + " WHERE lanes = ?1",
        [lanes](SqliteStatement &query) { query.bind(1, qint64(lanes)); },
        [&count](const SqliteStatement &row) { count = row.integer(0); });
}

FileResult ResultsDatabase::records(int lanes, qint64 first, qint64 count, QList<PersonalBest> &records)
{
    records.clear();
    const int version = storedVersion();
    FileResult result = forEachRow(
        "SELECT " + gameColumns(version, "games") + " FROM " + recordsTable(version)
            + " JOIN games ON games.id = records.game WHERE records.lanes = ?1 ORDER BY " + kRecordRank
            + " LIMIT ?3 OFFSET ?2",
        [&](SqliteStatement &query) {
            query.bind(1, qint64(lanes));
            query.bind(2, first);
            query.bind(3, count);
        },
        [&records](const SqliteStatement &row) {
            records.append({0, gameOf(row)});
        });
    if (!result || records.isEmpty())
        return result;
    // Each record's place among those of its delay: the first one's from
    // how many of its delay rank above it, the rest counted on from there.
    const auto delayOf = [](const PersonalBest &record) { return record.game.game.startDelayMs.value_or(0); };
    const auto rankKey = [&delayOf](const PersonalBest &record) {
        return std::pair {delayOf(record) == 0, delayOf(record)};
    };
    qint64 groupStart = 0;
    result = forEachRow(
        "SELECT count(*) FROM " + recordsTable(version)
            + " WHERE lanes = ?1 AND ((start_delay_ms = 0) < ?2 OR ((start_delay_ms = 0) = ?2 AND start_delay_ms < "
              "?3))",
        [&](SqliteStatement &query) {
            query.bind(1, qint64(lanes));
            query.bind(2, qint64(delayOf(records.front()) == 0));
            query.bind(3, qint64(delayOf(records.front())));
        },
        [&groupStart](const SqliteStatement &row) { groupStart = row.integer(0); });
    if (!result)
        return result;
    records.front().place = std::max<qint64>(first, 0) - groupStart + 1;
    for (qsizetype i = 1; i < records.size(); ++i)
        records[i].place = rankKey(records[i]) == rankKey(records[i - 1]) ? records[i - 1].place + 1 : 1;
    return {};
}

FileResult ResultsDatabase::recordOf(const QString &player, int lanes, int startDelayMs, qint64 &game)
{
    game = -1;
    return forEachRow(
        "SELECT game FROM " + recordsTable(storedVersion())
            + " WHERE player = ?1 AND lanes = ?2 AND start_delay_ms = ?3",
        [&](SqliteStatement &query) {
            query.bind(1, player);
            query.bind(2, qint64(lanes));
            query.bind(3, qint64(startDelayMs));
        },
        [&game](const SqliteStatement &row) { game = row.integer(0); });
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
        "SELECT " + gameColumns(storedVersion()) + " FROM games ORDER BY id DESC LIMIT ?2 OFFSET ?1",
        [&](SqliteStatement &query) {
            query.bind(1, first);
            query.bind(2, count);
        },
        [&games](const SqliteStatement &row) { games.append(gameOf(row)); });
}

FileResult ResultsDatabase::newestGameLanes(std::optional<int> &lanes)
{
    lanes.reset();
    return forEachRow("SELECT lanes FROM games ORDER BY id DESC LIMIT 1", {},
                      [&lanes](const SqliteStatement &row) { lanes = toInt(row.optionalInteger(0)); });
}

FileResult ResultsDatabase::cleanGameMedians(const QString &player, QList<std::pair<QDateTime, qint64>> &medians)
{
    medians.clear();
    if (m_db && storedVersion() < 2)
        return {};
    return forEachRow(
        "SELECT started, median_reaction_us FROM games WHERE player = ?1 AND clean = 1 "
        "AND median_reaction_us IS NOT NULL ORDER BY id",
        [&player](SqliteStatement &query) { query.bind(1, player); },
        [&medians](const SqliteStatement &row) {
            medians.append({QDateTime::fromString(row.text(0), Qt::ISODate), row.integer(1)});
        });
}

FileResult ResultsDatabase::lossesByLaneCount(const QString &player, QMap<int, QMap<int, int>> &losses)
{
    losses.clear();
    return forEachRow(
        "SELECT lanes, lost_lane, count(*) FROM games WHERE player = ?1 AND outcome = 'lost' AND lanes IS NOT NULL "
        "AND lost_lane IS NOT NULL GROUP BY lanes, lost_lane",
        [&player](SqliteStatement &query) { query.bind(1, player); },
        [&losses](const SqliteStatement &row) {
            losses[int(row.integer(0))].insert(int(row.integer(1)), int(row.integer(2)));
        });
}

FileResult ResultsDatabase::removePlayer(const QString &player, int *removed)
{
    checkNotOnGuiThread("Removing results");
    return inTransaction([&]() -> FileResult {
        // The presses go with their games (ON DELETE CASCADE); what is kept
        // up beside them goes by the player's name, in one step each.
        for (const char *sql : {"DELETE FROM reaction_times WHERE player = (SELECT id FROM players WHERE name = ?1)",
                                "DELETE FROM records WHERE player = ?1", "DELETE FROM players WHERE name = ?1",
                                "DELETE FROM games WHERE player = ?1"}) {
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
