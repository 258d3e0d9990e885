// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileWorker.h"

#include "files/FilesLog.h"

#include <QDir>
#include <QRandomGenerator>

#include <thread>

namespace {

// The pause between two tries of a held lock: random, so that two copies
// waiting for each other do not keep trying in step.
constexpr int kPauseSpanMs = 10;

void addGivenUp(QList<GivenUp> &list, const QString &path)
{
    for (GivenUp &item : list) {
        if (item.path == path) {
            ++item.count;
            return;
        }
    }
    list.append({path, 1});
}

}  // namespace

FileWorker::FileWorker(QObject *parent) : QObject(parent), m_runner(new QObject)
{
    m_thread.setObjectName(QStringLiteral("files"));
    m_runner->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_runner, &QObject::deleteLater);
    m_thread.start();
}

FileWorker::~FileWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_thread.quit();
    // Every wait in a job ends within a pause once m_stopping is set.
    m_thread.wait();
}

void FileWorker::setLockBound(std::chrono::milliseconds bound)
{
    const std::lock_guard lock(m_mutex);
    m_lockBound = bound;
}

int FileWorker::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

void FileWorker::submit(const QString &path, Job job, QObject *context, Done done, Report report)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back({path, std::move(job), context, context != nullptr, std::move(done), report});
    }
    wake();
}

void FileWorker::finish(std::chrono::milliseconds within)
{
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_finishDeadline = Clock::now() + within;
    }
    wake();
}

void FileWorker::wake()
{
    QMetaObject::invokeMethod(
        m_runner, [this] { runQueue(); }, Qt::QueuedConnection);
}

FileResult FileWorker::runWithinBound(const Job &job)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        const FileResult result = job();
        if (!result.isRetryable())
            return result;
        Clock::time_point deadline;
        {
            const std::lock_guard lock(m_mutex);
            deadline = start + m_lockBound;
            if (m_finishing)
                deadline = std::min(deadline, m_finishDeadline);
            if (m_stopping)
                deadline = start;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return result;
        const auto pause = std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(kPauseSpanMs));
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    }
}

void FileWorker::runQueue()
{
    for (;;) {
        Job job;
        bool finishedNow = false;
        QList<GivenUp> givenUpAtFinish;
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                finishedNow = m_finishing && !m_finishedSent;
                m_finishedSent = m_finishedSent || finishedNow;
                givenUpAtFinish = m_givenUpAtFinish;
            } else {
                job = m_queue.front().job;
            }
        }
        if (!job) {
            if (finishedNow)
                emit finished(givenUpAtFinish);
            return;
        }
        const FileResult result = runWithinBound(job);

        std::deque<Entry> done;
        bool finishing = false;
        {
            const std::lock_guard lock(m_mutex);
            finishing = m_finishing;
            if (result.isRetryable()) {
                // The lock stayed held: this write and every one behind it
                // go, so that none gets in out of order later.
                done.swap(m_queue);
            } else {
                done.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }
        for (const Entry &entry : done)
            deliver(entry, result);

        QList<GivenUp> givenUp;
        if (result.isRetryable()) {
            for (const Entry &entry : done)
                if (entry.report != Report::Never)
                    addGivenUp(givenUp, entry.path);
        } else if (!result && done.front().report == Report::Failure) {
            givenUp.append({done.front().path, 1});
        }
        if (givenUp.isEmpty())
            continue;
        if (!finishing) {
            emit failed(result, givenUp);
            continue;
        }
        // At exit only what the lock kept out is counted; any other failure
        // is in the log with its reason already.
        if (!result.isRetryable())
            continue;
        qCWarning(lcFiles, "%s", qPrintable(givenUpText(givenUp)));
        const std::lock_guard lock(m_mutex);
        for (const GivenUp &item : givenUp)
            for (int i = 0; i < item.count; ++i)
                addGivenUp(m_givenUpAtFinish, item.path);
    }
}

void FileWorker::deliver(const Entry &entry, const FileResult &result)
{
    if (!entry.done)
        return;
    QMetaObject::invokeMethod(
        this,
        [context = entry.context, hasContext = entry.hasContext, done = entry.done, result] {
            if (!hasContext || context)
                done(result);
        },
        Qt::QueuedConnection);
}

QString writeFailureText(const QString &path, const FileResult &result, int dropped)
{
    QString text = QStringLiteral("Не удалось записать файл \"%1\": %2.")
                       .arg(QDir::toNativeSeparators(path), result.errorString());
    if (dropped > 1)
        text += QStringLiteral("\nНе записано: %1.").arg(dropped);
    return text;
}

QString writeFailureText(const FileResult &result, const QList<GivenUp> &givenUp)
{
    QStringList paragraphs;
    for (const GivenUp &item : givenUp)
        paragraphs.append(writeFailureText(item.path, result, item.count));
    return paragraphs.join(u'\n');
}

QString givenUpText(const QList<GivenUp> &givenUp)
{
    QStringList parts;
    for (const GivenUp &item : givenUp)
        parts.append(QStringLiteral("%1: %2 write(s) given up, the folder lock stayed held")
                         .arg(QDir::toNativeSeparators(item.path))
                         .arg(item.count));
    return parts.join(QStringLiteral("; "));
}
