// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsFile.h"

#include "files/LockedFolder.h"
#include "results/HistoryImport.h"
#include "results/ResultsDatabase.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A database this user cannot write: still read, read-only.
bool cannotBeWritten(const FileResult &result)
{
    return result.error() == FileError::ReadOnlyFile || result.error() == FileError::ReadOnlyDisk
        || result.error() == FileError::PermissionDenied;
}

}  // namespace

// Touched by the jobs only, one after another on the worker's thread.
struct ResultsFile::State
{
    QString folder;
    ResultsDatabase db;
    // Why new games are not kept in the file, where it can only be read.
    FileResult readOnlyReason;

    // For a write: the file at the name, open for writing. One that was
    // deleted, moved or replaced since it was opened is closed first, and
    // whatever is at the name now is opened, or made.
    FileResult ensureOpen()
    {
        if (db.isOpen() && !db.isReadOnly()) {
            if (db.isAtName())
                return {};
            qCInfo(lcFiles, "%s: the file under the name is not the one open: it is opened again",
                   qPrintable(db.path()));
        }
        db.close();
        const FileResult opened = db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadWrite);
        logFileResult("Opening", opened);
        readOnlyReason = cannotBeWritten(opened) ? opened : FileResult();
        return opened;
    }

    // For a read: a database that is not there yet holds nothing, and is
    // not made for it; one this user cannot write is read read-only, and
    // closed after the read. True when there is one to read.
    bool openForReading(FileResult &result)
    {
        if (db.isOpen() && !db.isReadOnly() && db.isAtName()) {
            result = {};
            return true;
        }
        struct stat entry
        { };
        if (::lstat(QFile::encodeName(FilePlace {folder, kResultsFileName}.path()).constData(), &entry) != 0
            && errno == ENOENT) {
            db.close();
            result = {};
            return false;
        }
        result = ensureOpen();
        if (result || !cannotBeWritten(result))
            return result.isOk();
        result = db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadOnly);
        logFileResult("Opening read-only", result);
        return result.isOk();
    }

    // After a read: a read-only connection is not kept, so that the next
    // read looks at the file anew.
    void readDone()
    {
        if (db.isReadOnly())
            db.close();
    }
};

ResultsFile::ResultsFile(FileWorker &worker, QObject *parent)
    : QObject(parent), m_worker(worker), m_state(std::make_shared<State>())
{ }

// The jobs may still be queued: they keep the state alive by themselves, and
// the last of them closes the connection on the file thread.
ResultsFile::~ResultsFile()
{
    close();
}

void ResultsFile::setFolder(const QString &folder)
{
    m_path = FilePlace {folder, kResultsFileName}.path();
    m_worker.submit(
        m_path,
        [state = m_state, folder] {
            state->folder = folder;
            state->db.close();
            return FileResult();
        },
        nullptr, {}, FileWorker::Report::Never);
}

void ResultsFile::close()
{
    // Steps of an import not yet begun wait for the next start.
    m_closing = true;
    m_worker.submit(
        m_path,
        [state = m_state] {
            state->db.close();
            return FileResult();
        },
        nullptr, {}, FileWorker::Report::Never);
}

void ResultsFile::open(const QString &folder, QObject *context, FileWorker::Done done)
{
    m_path = FilePlace {folder, kResultsFileName}.path();
    m_worker.submit(
        m_path,
        [state = m_state, folder] {
            state->folder = folder;
            state->db.close();
            return state->ensureOpen();
        },
        context, std::move(done), FileWorker::Report::Never);
}

void ResultsFile::record(const GameRecord &game)
{
    // What is said of a new record: the game as kept, its figures among it.
    auto news = std::make_shared<std::optional<StoredGame>>();
    m_worker.submit(
        m_path,
        [state = m_state, game, news]() -> FileResult {
            if (const FileResult opened = state->ensureOpen(); !opened)
                return opened;
            qint64 id = -1;
            bool isRecord = false;
            const FileResult recorded = state->db.record(game, &id, &isRecord);
            logFileResult("Recording a game in", recorded);
            if (recorded && isRecord) {
                StoredGame stored;
                stored.id = id;
                stored.game = game;
                stored.game.presses.clear();
                stored.startedText = isoWithOffset(game.started);
                stored.medianReactionUs = medianReaction(game.presses);
                stored.bestReactionUs = bestReaction(game.presses);
                stored.clean = everyHitCounted(game.presses);
                *news = stored;
            }
            return recorded;
        },
        this,
        [this, news](const FileResult &result) {
            recordEnded(result);
            if (result && *news)
                emit newRecord(**news);
        },
        FileWorker::Report::ByCaller);
}

void ResultsFile::recordEnded(const FileResult &result)
{
    emit recorded(result);
    if (result) {
        m_toldRecordFailure = FileResult();
        return;
    }
    // A full disk or a read-only file fails every game: the player hears of
    // it once (the games given up together counted in it), and the log says
    // it at each.
    const bool toldAlready
        = m_toldRecordFailure.error() == result.error() && m_toldRecordFailure.path() == result.path();
    if (toldAlready && m_tellingLost.isEmpty())
        return;
    m_toldRecordFailure = result;
    tell(result);
}

void ResultsFile::tell(const FileResult &result)
{
    // The jobs of one give-up end one after another in one turn of the
    // event loop: they go out together, counted by file.
    const QString path = result.path().isEmpty() ? m_path : result.path();
    if (!m_tellingLost.isEmpty() && (m_telling.error() != result.error() || m_tellingLost.front().path != path))
        sendTold();
    if (m_tellingLost.isEmpty()) {
        m_telling = result;
        m_tellingLost = {{path, 0}};
        QMetaObject::invokeMethod(this, &ResultsFile::sendTold, Qt::QueuedConnection);
    }
    ++m_tellingLost.front().count;
}

void ResultsFile::sendTold()
{
    if (m_tellingLost.isEmpty())
        return;
    const QList<GivenUp> lost = std::exchange(m_tellingLost, {});
    emit failed(m_telling, lost);
}

template<typename Value>
void ResultsFile::submitRead(QObject *context, std::function<void(const FileResult &, const Value &)> done,
                             std::function<FileResult(ResultsDatabase &, Value &)> query)
{
    auto value = std::make_shared<Value>();
    auto readOnlyReason = std::make_shared<FileResult>();
    m_worker.submit(
        m_path,
        [state = m_state, value, readOnlyReason, query = std::move(query)]() -> FileResult {
            FileResult opened;
            const bool there = state->openForReading(opened);
            *readOnlyReason = state->readOnlyReason;
            if (!there)
                return opened;
            // One snapshot, whatever the query reads.
            const FileResult read = state->db.inSnapshot([&] { return query(state->db, *value); });
            state->readDone();
            return read;
        },
        context,
        [self = QPointer<ResultsFile>(this), value, readOnlyReason, done = std::move(done)](const FileResult &result) {
            if (self)
                self->m_readOnlyReason = *readOnlyReason;
            done(result, *value);
        },
        FileWorker::Report::Never);
}

void ResultsFile::loadPlayer(const QString &player, QObject *context,
                             std::function<void(const FileResult &, const PlayerDetail &)> done)
{
    submitRead<PlayerDetail>(context, std::move(done), [player](ResultsDatabase &db, PlayerDetail &detail) {
        return ResultsSummary::player(db, player, detail);
    });
}

void ResultsFile::loadFirstView(const QString &chosenPlayer, int recordLanes, int pageRows, int newestLimit,
                                QObject *context,
                                std::function<void(const FileResult &, const ResultsFirstView &)> done)
{
    submitRead<ResultsFirstView>(
        context, std::move(done),
        [chosenPlayer, recordLanes, pageRows, newestLimit](ResultsDatabase &db, ResultsFirstView &view) {
            return ResultsPages::firstView(db, chosenPlayer, recordLanes, pageRows, newestLimit, view);
        });
}

void ResultsFile::loadPage(ResultsView view, qint64 first, int count, int newestLimit, int recordLanes,
                           QObject *context, std::function<void(const FileResult &, const ResultsPage &)> done)
{
    submitRead<ResultsPage>(context, std::move(done),
                            [view, first, count, newestLimit, recordLanes](ResultsDatabase &db, ResultsPage &page) {
                                page.first = first;
                                return ResultsPages::page(db, view, first, count, newestLimit, recordLanes, page);
                            });
}

void ResultsFile::loadRecords(int lanes, int pageRows, QObject *context,
                              std::function<void(const FileResult &, const RecordsView &)> done)
{
    submitRead<RecordsView>(context, std::move(done), [lanes, pageRows](ResultsDatabase &db, RecordsView &view) {
        return ResultsPages::records(db, lanes, pageRows, view);
    });
}

void ResultsFile::loadNewestGames(int limit, QObject *context,
                                  std::function<void(const FileResult &, const QList<StoredGame> &)> done)
{
    submitRead<QList<StoredGame>>(context, std::move(done), [limit](ResultsDatabase &db, QList<StoredGame> &games) {
        return db.newestGames(limit, games);
    });
}

void ResultsFile::removePlayer(const QString &player, QObject *context,
                               std::function<void(const FileResult &, int)> done)
{
    auto removed = std::make_shared<int>(0);
    m_worker.submit(
        m_path,
        [state = m_state, player, removed]() -> FileResult {
            if (const FileResult opened = state->ensureOpen(); !opened)
                return opened;
            return state->db.removePlayer(player, removed.get());
        },
        this,
        [this, removed, context = QPointer<QObject>(context), hasContext = context != nullptr,
         done = std::move(done)](const FileResult &result) {
            if (!result)
                tell(result);
            if (!hasContext || context)
                done(result, *removed);
        },
        FileWorker::Report::ByCaller);
}

void ResultsFile::exportCsv(ResultsTable table, const QString &target, QObject *context, FileWorker::Done done)
{
    m_worker.submit(
        target,
        [state = m_state, table, target]() -> FileResult {
            checkNotOnGuiThread("Exporting results");
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly))
                return FileResult::failure(file.error() == QFileDevice::PermissionsError ? FileError::PermissionDenied
                                                                                         : FileError::WriteFailed,
                                           target);
            FileResult opened;
            const bool hasDatabase = state->openForReading(opened);
            if (!opened)
                return opened;
            const auto write = [&file](QByteArrayView bytes) { file.write(bytes.data(), bytes.size()); };
            if (hasDatabase) {
                // A read that fails leaves the file uncommitted: as it was.
                const FileResult read = writeCsvTable(state->db, table, write);
                state->readDone();
                if (!read)
                    return read;
            } else {
                write(csvHeader(table));
            }
            // A write that failed on the way (a full disk) fails the commit.
            if (!file.commit())
                return FileResult::failure(
                    file.error() == QFileDevice::ResourceError ? FileError::DiskFull : FileError::WriteFailed, target);
            return {};
        },
        context, std::move(done), FileWorker::Report::Never);
}

void ResultsFile::importHistory(const QString &logName)
{
    m_logName = logName;
    auto importing = std::make_shared<bool>(false);
    m_worker.submit(
        m_path,
        [state = m_state, logName, importing] {
            return HistoryImport::begin(state->db, state->folder, kResultsFileName, FilePlace {state->folder, logName},
                                        *importing);
        },
        this,
        [this, importing](const FileResult &result) {
            logFileResult("Taking in the history log for", result);
            m_importStatus.running = result && *importing;
            if (!result)
                emit importFinished(result);
            else if (*importing)
                importStep();
        },
        FileWorker::Report::Never);
}

void ResultsFile::importStep()
{
    if (m_closing)
        return;
    auto progress = std::make_shared<HistoryImport::Progress>();
    m_worker.submit(
        m_path,
        [state = m_state, logName = m_logName, progress]() -> FileResult {
            if (const FileResult opened = state->ensureOpen(); !opened)
                return opened;
            return HistoryImport::step(state->db, FilePlace {state->folder, logName}, *progress);
        },
        this,
        [this, progress](const FileResult &result) {
            logFileResult("Taking in the history log for", result);
            if (result) {
                m_importStatus.done = progress->offset;
                m_importStatus.total = progress->end;
            }
            if (!result || progress->done)
                m_importStatus.running = false;
            if (result)
                emit importProgress(progress->offset, progress->end);
            if (!result || progress->done)
                emit importFinished(result);
            else
                importStep();
        },
        FileWorker::Report::Never);
}
