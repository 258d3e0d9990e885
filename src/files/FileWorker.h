// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one place where file work happens, in Qt's worker-object pattern: a
// runner object lives on a thread of its own, every submitted job reaches it
// as a queued call, so the jobs run one after another in the order they
// were submitted, whatever file each concerns, and each result comes back
// to the submitting thread as a queued call too. The windows submit and go on.
//
// A job that finds its file held (the folder lock, or a database another
// program holds) is tried again after short random pauses, timed on the file
// thread rather than slept, until the bound has passed since its first try;
// then it and every job behind it are given up together (a later write never
// gets in before an earlier one), and that is said once, with its cause, on
// failed() and in the "migunok.files" log.
//
// Each worker is a queue of its own: the text files have one, the results
// database another, so that a job held up in one never delays the other.
//
// At exit, finish() gives the writes still waiting a deadline. finished()
// comes once they are done, or at the deadline with what was given up, even
// while a write is stuck in the kernel: the program can then end without
// the file thread (isAbandoned()).

#include "files/FileResult.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QThread;

// Writes of one file that were given up.
struct GivenUp
{
    QString path;
    int count = 0;

    bool operator==(const GivenUp &) const = default;
};

class FileWorker : public QObject
{
    Q_OBJECT
public:
    // Runs on the file thread; LockBusy means "try again".
    using Job = std::function<FileResult()>;
    // Runs on the thread the worker was made on.
    using Done = std::function<void(const FileResult &)>;
    // What of a job's failure failed() tells: a history line is told about
    // only when the lock kept it out, a settings save whatever the reason;
    // the start-up's reading is never, as its caller handles its result. A
    // job whose submitter tells the player itself (ByCaller) is never told
    // through failed(), but counted at exit like the others.
    enum class Report { Quietly, Failure, Never, ByCaller };

    static constexpr std::chrono::milliseconds kLockBound {10000};

    explicit FileWorker(std::chrono::milliseconds lockBound = kLockBound, QObject *parent = nullptr);
    // The same, its thread named `threadName` (as ps and a debugger show it).
    FileWorker(const QString &threadName, std::chrono::milliseconds bound, QObject *parent = nullptr);
    // Stops waiting for a held lock, lets the job in progress end and drops
    // the jobs behind it, unless the worker was abandoned at finish().
    ~FileWorker() override;

    // Queues the job behind every earlier one. `done`, when given, gets the
    // result on this thread, unless `context` is gone; it also gets the
    // result of a job that was given up. `path` names the file in reports.
    void submit(const QString &path, Job job, QObject *context = nullptr, Done done = {},
                Report report = Report::Quietly);

    // No job waits past `within` from now. finished() comes once every job
    // submitted so far is done, or at that deadline, whichever is first.
    // Given-up writes are then told about there (and in the "migunok.files"
    // log) instead of through failed().
    void finish(std::chrono::milliseconds within);

    // True when finish()'s deadline came with a job still running: the file
    // thread may be stuck in the kernel and must not be waited for.
    bool isAbandoned() const { return m_abandoned; }

signals:
    // Jobs were given up: their file stayed held past the bound (result
    // LockBusy or DatabaseBusy, every job then waiting, by file, in the order
    // of their first job), or a job that asked for it failed (its file, once).
    void failed(const FileResult &result, const QList<GivenUp> &givenUp);
    // After finish(): every job is done or given up; the writes given up
    // since finish() was called.
    void finished(const QList<GivenUp> &givenUp);

private:
    class Relay;
    class Runner;
    struct Pending
    {
        QString path;
        Report report;
        QPointer<QObject> context;
        bool hasContext;
        Done done;
    };

    // Forgets the job and hands `done` its result.
    std::optional<Pending> end(quint64 id, const FileResult &result);
    // From the runner, on this thread.
    void jobEnded(quint64 id, const FileResult &result);
    void jobsGivenUp(const QList<quint64> &ids, const FileResult &result);
    void drained();
    void sendFinishedWhenDrained();

    void sendFinished();
    // The jobs told of: at exit every one but the Never ones, else only
    // those failed() tells.
    QList<GivenUp> countByFile(const QList<quint64> &ids, bool atExit) const;

    QThread *m_thread;
    Relay *m_relay;
    Runner *m_runner;  // lives on m_thread
    // Submitted and not yet ended, by submission number: what the deadline
    // at exit gives up.
    std::map<quint64, Pending> m_pending;
    quint64 m_nextId = 0;
    QTimer m_finishDeadline;
    bool m_finishing = false;
    bool m_finishedSent = false;
    bool m_abandoned = false;
    bool m_runnerDrained = false;
    QList<GivenUp> m_givenUpAtFinish;
};

// What was given up, for standard error and the log: file, count and reason.
QString givenUpText(const QList<GivenUp> &givenUp, const QString &reason);
