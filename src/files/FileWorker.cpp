// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileWorker.h"

#include "files/FileResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <deque>

using Clock = std::chrono::steady_clock;

namespace {

// The pause between two tries of a held lock: random, so that two copies
// waiting for each other do not keep trying in step.
constexpr int kPauseSpanMs = 10;
constexpr std::chrono::milliseconds kRunnerLead {100};

}  // namespace

// Lives on this thread and carries the runner's reports to the worker. It
// outlives an abandoned worker, so that a stuck job that ends at last
// reports to nothing instead of to a worker that is gone.
class FileWorker::Relay : public QObject
{
public:
    FileWorker *owner;
    explicit Relay(FileWorker *worker) : owner(worker) { }
};

// Lives on the file thread; everything in it but the stop deadline is
// touched there only. The jobs come as queued calls, so Qt's event queue is
// the queue; the backlog holds only the job waiting for a held lock and
// those that arrive while it waits.
class FileWorker::Runner : public QObject
{
public:
    Runner(Relay *relay, Clock::duration lockBound) : m_relay(relay), m_lockBound(lockBound), m_retry(new QTimer(this))
    {
        m_retry->setSingleShot(true);
        m_retry->setTimerType(Qt::PreciseTimer);
        connect(m_retry, &QTimer::timeout, this, &Runner::runBacklog);
    }

    void add(quint64 id, Job job)
    {
        m_backlog.push_back({id, std::move(job)});
        runBacklog();
    }

    void finishRequested()
    {
        m_finishRequested = true;
        runBacklog();
    }

    // Called from the owner's thread: one atomic, read between tries.
    void setStopAt(Clock::time_point at) { m_stopAt.store(at.time_since_epoch().count()); }

private:
    struct Entry
    {
        quint64 id;
        Job job;
    };

    Clock::time_point stopAt() const { return Clock::time_point(Clock::duration(m_stopAt.load())); }

    void runBacklog()
    {
        // Giving up pulls in the calls already queued, which land here.
        if (m_running || m_retry->isActive())
            return;
        m_running = true;
        while (!m_backlog.empty()) {
            // A job waiting for the lock is tried once more and given up for it.
            if (!m_waiting && Clock::now() >= stopAt()) {
                giveUpAll(FileResult::failure(FileError::OutOfTime, QString()));
                break;
            }
            const FileResult result = m_backlog.front().job();
            if (result.isRetryable()) {
                const Clock::time_point now = Clock::now();
                if (!m_waiting) {
                    m_waiting = true;
                    m_firstBusy = now;
                }
                const Clock::time_point deadline = std::min(m_firstBusy + m_lockBound, stopAt());
                if (now >= deadline) {
                    giveUpAll(result);
                    continue;
                }
                const auto pause = std::min<Clock::duration>(
                    std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(kPauseSpanMs)), deadline - now);
                m_retry->start(std::chrono::ceil<std::chrono::milliseconds>(pause));
                m_running = false;
                return;
            }
            m_waiting = false;
            const quint64 id = m_backlog.front().id;
            m_backlog.pop_front();
            report([id, result](FileWorker *owner) { owner->jobEnded(id, result); });
        }
        m_running = false;
        if (m_finishRequested) {
            m_finishRequested = false;
            report([](FileWorker *owner) { owner->drained(); });
        }
    }

    // The job in front and every one behind it, queued or not yet delivered,
    // go together: none may get in out of order later.
    void giveUpAll(const FileResult &result)
    {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        QList<quint64> ids;
        for (const Entry &entry : m_backlog)
            ids.append(entry.id);
        m_backlog.clear();
        m_waiting = false;
        report([ids, result](FileWorker *owner) { owner->jobsGivenUp(ids, result); });
    }

    template<typename Call>
    void report(Call call)
    {
        QMetaObject::invokeMethod(
            m_relay,
            [relay = m_relay, call] {
                if (relay->owner)
                    call(relay->owner);
            },
            Qt::QueuedConnection);
    }

    Relay *m_relay;
    const Clock::duration m_lockBound;
    QTimer *m_retry;
    std::deque<Entry> m_backlog;
    Clock::time_point m_firstBusy;
    bool m_waiting = false;
    bool m_running = false;
    bool m_finishRequested = false;
    std::atomic<Clock::rep> m_stopAt {Clock::time_point::max().time_since_epoch().count()};
};

FileWorker::FileWorker(std::chrono::milliseconds lockBound, QObject *parent)
    : FileWorker(QStringLiteral("files"), lockBound, parent)
{ }

FileWorker::FileWorker(const QString &threadName, std::chrono::milliseconds bound, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_relay(new Relay(this)), m_runner(new Runner(m_relay, bound))
{
    m_thread->setObjectName(threadName);
    m_runner->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_runner, &QObject::deleteLater);
    m_thread->start();
    m_finishDeadline.setSingleShot(true);
    m_finishDeadline.setTimerType(Qt::PreciseTimer);
    connect(&m_finishDeadline, &QTimer::timeout, this, [this] {
        if (m_finishedSent)
            return;
        QList<quint64> ids;
        for (const auto &[id, pending] : m_pending)
            ids.append(id);
        const QList<GivenUp> givenUp = countByFile(ids, true);
        m_pending.clear();
        // Something is still running: a write the kernel holds, or a slow
        // disk. Nothing waits for it any longer.
        m_abandoned = !ids.isEmpty();
        if (!givenUp.isEmpty()) {
            qCWarning(lcFiles, "%s", qPrintable(givenUpText(givenUp, QStringLiteral("not done by the exit"))));
            m_givenUpAtFinish += givenUp;
        }
        sendFinished();
    });
}

FileWorker::~FileWorker()
{
    m_runner->setStopAt(Clock::time_point::min());
    m_thread->quit();
    m_relay->owner = nullptr;
    if (m_abandoned) {
        // Nothing waits for the thread: the program ends without it. Should
        // the stuck job return first, the thread ends by itself and goes with
        // the relay, or at the latest with the application object.
        m_relay->setParent(m_thread);
        m_thread->setParent(QCoreApplication::instance());
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        return;
    }
    m_thread->wait();
    delete m_thread;
    delete m_relay;
}

void FileWorker::submit(const QString &path, Job job, QObject *context, Done done, Report report)
{
    const quint64 id = m_nextId++;
    m_pending[id] = {path, report, context, context != nullptr, std::move(done)};
    QMetaObject::invokeMethod(
        m_runner, [runner = m_runner, id, job = std::move(job)]() mutable { runner->add(id, std::move(job)); },
        Qt::QueuedConnection);
}

void FileWorker::finish(std::chrono::milliseconds within)
{
    if (m_finishing)
        return;
    m_finishing = true;
    // The runner stops waiting for a held lock a moment before the deadline,
    // so that it can say so; the deadline itself holds whatever it does.
    m_runner->setStopAt(Clock::now() + std::max(within - kRunnerLead, within / 2));
    QMetaObject::invokeMethod(
        m_runner, [runner = m_runner] { runner->finishRequested(); }, Qt::QueuedConnection);
    m_finishDeadline.start(within);
}

std::optional<FileWorker::Pending> FileWorker::end(quint64 id, const FileResult &result)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return std::nullopt;
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    if (pending.done && (!pending.hasContext || pending.context))
        pending.done(result);
    return pending;
}

void FileWorker::jobEnded(quint64 id, const FileResult &result)
{
    const std::optional<Pending> pending = end(id, result);
    if (!pending)
        return;
    // At exit only what was kept out is counted; any other failure is in
    // the log with its reason already.
    if (!result && (pending->report == Report::Failure || pending->report == Report::ByCaller)) {
        const QList<GivenUp> lost {{pending->path, 1}};
        // The file that was the cause, where the result names one.
        const QString cause = result.path().isEmpty() ? pending->path : result.path();
        qCWarning(lcFiles, "%s", qPrintable(givenUpText({{cause, 1}}, result.causeText())));
        if (pending->report == Report::Failure && !m_finishing)
            emit failed(result, lost);
    }
    sendFinishedWhenDrained();
}

void FileWorker::jobsGivenUp(const QList<quint64> &ids, const FileResult &result)
{
    const QList<GivenUp> logged = countByFile(ids, true);
    const QList<GivenUp> told = countByFile(ids, m_finishing);
    for (const quint64 id : ids)
        end(id, result);
    // Said here whatever becomes of failed(): a box may no longer be shown.
    if (!logged.isEmpty())
        qCWarning(lcFiles, "%s", qPrintable(givenUpText(logged, result.causeText())));
    if (m_finishing)
        m_givenUpAtFinish += logged;
    else if (!told.isEmpty())
        emit failed(result, told);
    sendFinishedWhenDrained();
}

void FileWorker::drained()
{
    m_runnerDrained = true;
    sendFinishedWhenDrained();
}

void FileWorker::sendFinishedWhenDrained()
{
    if (m_finishing && m_runnerDrained && !m_finishedSent && m_pending.empty())
        sendFinished();
}

void FileWorker::sendFinished()
{
    m_finishedSent = true;
    m_finishDeadline.stop();
    // Merged by file, in the order each file first came.
    QList<GivenUp> merged;
    for (const GivenUp &item : std::as_const(m_givenUpAtFinish)) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const GivenUp &m) { return m.path == item.path; });
        if (same == merged.end())
            merged.append(item);
        else
            same->count += item.count;
    }
    emit finished(merged);
}

QList<GivenUp> FileWorker::countByFile(const QList<quint64> &ids, bool atExit) const
{
    QList<GivenUp> list;
    for (const quint64 id : ids) {
        const auto found = m_pending.find(id);
        if (found == m_pending.end() || found->second.report == Report::Never
            || (!atExit && found->second.report == Report::ByCaller))
            continue;
        auto same
            = std::find_if(list.begin(), list.end(), [&](const GivenUp &g) { return g.path == found->second.path; });
        if (same == list.end())
            list.append({found->second.path, 1});
        else
            ++same->count;
    }
    return list;
}

QString givenUpText(const QList<GivenUp> &givenUp, const QString &reason)
{
    QStringList parts;
    for (const GivenUp &item : givenUp)
        parts.append(QStringLiteral("%1: %2 write(s) given up, %3")
                         .arg(QDir::toNativeSeparators(item.path))
                         .arg(item.count)
                         .arg(reason));
    return parts.join(QStringLiteral("; "));
}
