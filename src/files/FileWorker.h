// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one place where file work happens and where a held folder lock is
// waited out: a thread of its own that runs the submitted jobs one after
// another, in the order they were submitted, whatever file each concerns.
// The windows submit and go on; each job's result comes back to them as a
// queued call. A job that finds the lock held is tried again after short
// random pauses until the lock bound has passed since its first try; then it
// and every job behind it are given up together (a later write never gets
// in before an earlier one), and that is said once.
//
// At exit, finish() asks for the queue to be emptied within a deadline;
// finished() says what had to be given up.

#include "files/FileResult.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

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
    // the start-up's reading is never, as its caller handles its result.
    enum class Report { Quietly, Failure, Never };

    static constexpr std::chrono::milliseconds kDefaultLockBound {10000};

    explicit FileWorker(QObject *parent = nullptr);
    // Gives up, without waiting, whatever still waits, and ends the thread.
    ~FileWorker() override;

    // Queues the job behind every earlier one. `done`, when given, gets the
    // result on the thread the worker was made on, unless `context` is gone; it
    // also gets the LockBusy result of a job that was given up. `path` names
    // the file in reports.
    void submit(const QString &path, Job job, QObject *context = nullptr, Done done = {},
                Report report = Report::Quietly);

    // How long a job may go on finding the lock held.
    void setLockBound(std::chrono::milliseconds bound);

    // Jobs submitted and not yet done.
    int waiting() const;

    // From now on no job waits past `within` from now; once the queue is
    // empty, finished() comes, also when it is empty already. Given-up
    // writes are then told about there (and in the "migunok.files" log)
    // instead of through failed().
    void finish(std::chrono::milliseconds within);

signals:
    // Jobs were given up: the lock stayed held past its bound (result
    // LockBusy, every job then waiting, by file, in the order of their
    // first job), or a job that asked for it failed (its file, once).
    void failed(const FileResult &result, const QList<GivenUp> &givenUp);
    // The queue is empty after finish(); the writes given up since then.
    void finished(const QList<GivenUp> &givenUp);

private:
    using Clock = std::chrono::steady_clock;

    struct Entry
    {
        QString path;
        Job job;
        QPointer<QObject> context;
        bool hasContext;
        Done done;
        Report report;
    };

    void wake();
    void runQueue();
    // Waits out a held lock for the job within the bound (or the finish
    // deadline): its last result.
    FileResult runWithinBound(const Job &job);
    void deliver(const Entry &entry, const FileResult &result);

    QThread m_thread;
    QObject *m_runner;  // lives on m_thread; queued calls to it run there

    mutable std::mutex m_mutex;
    std::deque<Entry> m_queue;  // the front one is running or next
    Clock::duration m_lockBound = kDefaultLockBound;
    bool m_finishing = false;
    bool m_stopping = false;
    bool m_finishedSent = false;
    Clock::time_point m_finishDeadline;
    QList<GivenUp> m_givenUpAtFinish;
};

// The text of the box that tells the player the file at `path` was not
// written, and how many writes were given up when more than one.
QString writeFailureText(const QString &path, const FileResult &result, int dropped = 1);
// The same for every file in `givenUp`, one paragraph each.
QString writeFailureText(const FileResult &result, const QList<GivenUp> &givenUp);
// What was given up, for standard error and the log: file and count.
QString givenUpText(const QList<GivenUp> &givenUp);
