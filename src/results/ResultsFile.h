// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results database as the windows reach it: every call queues a job on
// the worker it is given, a queue of its own in the game (the text files'
// writes never wait behind the database, nor it behind them), and returns
// at once; what the window needs back comes as a call on its own thread.
// The one connection lives in the jobs' shared state and is touched on the
// worker's thread only. A database that could not be opened (junk bytes, a
// newer schema, a directory under the name, no permission) is tried again
// by the next job, and left as it is each time.

#include "files/FileWorker.h"
#include "results/GameRecord.h"
#include "results/ResultsCsv.h"
#include "results/ResultsPages.h"
#include "results/ResultsSummary.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class ResultsFile : public QObject
{
    Q_OBJECT
public:
    // How long a record waits for another program that holds the database
    // before it and the jobs behind it are given up: a bound of the
    // database's own, for a worker of its own.
    static constexpr std::chrono::milliseconds kDatabaseBound {60000};

    explicit ResultsFile(FileWorker &worker, QObject *parent = nullptr);
    ~ResultsFile() override;

    FileWorker &worker() { return m_worker; }

    // The folder the database lives in (the data folder the start-up chose).
    // The database is opened by the first job that needs it, so a run in
    // which no game ends makes no file.
    void setFolder(const QString &folder);
    // The same, and the database opened there at once: made when missing,
    // brought to the newest schema. `done`, when given, gets how that went.
    void open(const QString &folder, QObject *context = nullptr, FileWorker::Done done = {});
    // Closes the connection on the file thread, behind every job before it
    // (the last connection's close folds the write-ahead log into the file
    // and removes it); the next job opens it again.
    void close();

    // The game and its presses, in one transaction. A lock another program
    // holds is waited out within the worker's bound. A record that fails or
    // is given up is said in the "migunok.files" log and by recorded(), and
    // told by failed() once for its cause: the same failure again is not
    // told until a record has gone in. Where the game became its player's
    // record for its lane count and starting delay (decided on the database's
    // thread, against the record kept before), newRecord() says so.
    void record(const GameRecord &game);
    // One player's reaction times and lanes lost on, for the plots.
    void loadPlayer(const QString &player, QObject *context,
                    std::function<void(const FileResult &, const PlayerDetail &)> done);
    // The results window's tables a page of `pageRows` at a time: how many
    // rows each has, the first page of each, the records of `recordLanes`
    // (as ResultsPages::firstView() picks them) and the row of
    // `chosenPlayer` among the players; then any page, or another lane
    // count's records.
    void loadFirstView(const QString &chosenPlayer, int recordLanes, int pageRows, int newestLimit, QObject *context,
                       std::function<void(const FileResult &, const ResultsFirstView &)> done);
    void loadPage(ResultsView view, qint64 first, int count, int newestLimit, int recordLanes, QObject *context,
                  std::function<void(const FileResult &, const ResultsPage &)> done);
    void loadRecords(int lanes, int pageRows, QObject *context,
                     std::function<void(const FileResult &, const RecordsView &)> done);
    // The newest `limit` games, newest first.
    void loadNewestGames(int limit, QObject *context,
                         std::function<void(const FileResult &, const QList<StoredGame> &)> done);
    // Every game of the player goes, with its presses; `done` gets how many,
    // and a failure is also told by failed().
    void removePlayer(const QString &player, QObject *context, std::function<void(const FileResult &, int)> done);
    // The table as CSV in the file `target` (a path the player chose), through
    // the same connection: the header alone while there is no database yet.
    // The file is replaced whole or left as it was.
    void exportCsv(ResultsTable table, const QString &target, QObject *context, FileWorker::Done done);

    // At start, after setFolder(): where the database is yet to be made and
    // the history log `logName` in the folder has something in it, the log
    // is taken in, in steps, each its own job; an import a run left half
    // way goes on. importProgress() after each step, importFinished() at
    // the end, or when it stops on an error (taken up again at the next start).
    void importHistory(const QString &logName);

    // The database's full path, once open() was called.
    QString path() const { return m_path; }
    // Why new games are not kept in the database as the last read found
    // it (it could only be read: ReadOnlyFile, ReadOnlyDisk or
    // PermissionDenied); no error where they are, or there is none yet.
    FileResult readOnlyReason() const { return m_readOnlyReason; }

    // How far the import has got, as the last importProgress() said, for a
    // window opened after it: `running` from the import's first step to its
    // end; `total` 0 until the first step is done.
    struct ImportStatus
    {
        bool running = false;
        qint64 done = 0;
        qint64 total = 0;
    };
    ImportStatus importStatus() const { return m_importStatus; }

signals:
    // After each game's record, with how it went (given up included).
    void recorded(const FileResult &result);
    // Writes of the database that were not done, for the player: the file
    // (the database, or its -wal, -shm or -journal where that was the cause)
    // and how many, as FileWorker::failed() tells those of the text files.
    void failed(const FileResult &result, const QList<GivenUp> &givenUp);
    // The game just recorded is its player's new record for its lane count
    // and starting delay: `game` as it is kept, with its median reaction.
    void newRecord(const StoredGame &game);
    // How far the history log has been taken in, in bytes of it.
    void importProgress(qint64 done, qint64 total);
    void importFinished(const FileResult &result);

private:
    struct State;

    // A read on the file thread into a value of its own, handed to `done`
    // on the GUI thread; where there is no database yet, the value stays
    // empty and none is made.
    template<typename Value>
    void submitRead(QObject *context, std::function<void(const FileResult &, const Value &)> done,
                    std::function<FileResult(ResultsDatabase &, Value &)> query);
    void importStep();
    void recordEnded(const FileResult &result);
    void tell(const FileResult &result);
    void sendTold();

    FileWorker &m_worker;
    QString m_path;
    QString m_logName;
    bool m_closing = false;
    ImportStatus m_importStatus;
    std::shared_ptr<State> m_state;
    FileResult m_readOnlyReason;
    // The failure of a record told last; none once a record has gone in.
    FileResult m_toldRecordFailure;
    // Told but not yet sent: the records of one give-up come one by one.
    FileResult m_telling;
    QList<GivenUp> m_tellingLost;
};
