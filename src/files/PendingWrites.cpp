#include "files/PendingWrites.h"

#include "files/FolderLock.h"
#include "files/TextFileStore.h"

#include <QDir>

namespace {

FileResult keptResult(const QString &path)
{
    return FileResult::failure(FileError::LockBusy, path);
}

}  // namespace

PendingWrites::PendingWrites(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(std::chrono::milliseconds(200));
    connect(&m_timer, &QTimer::timeout, this, &PendingWrites::retry);
}

FileResult PendingWrites::submit(const QString &path, Write write, Report report)
{
    if (!m_queue.empty()) {
        keep({path, std::move(write), report});
        return keptResult(path);
    }
    const FileResult result = write();
    if (!result.isRetryable())
        return result;
    keep({path, std::move(write), report});
    return keptResult(path);
}

FileResult PendingWrites::submitLine(const QString &path, const QString &line)
{
    return submit(path, [path, line] { return appendLine(path, line); });
}

void PendingWrites::keep(Entry entry)
{
    if (m_queue.empty())
        m_waiting.start();
    m_queue.push_back(std::move(entry));
    m_timer.start();
}

void PendingWrites::retry()
{
    // One try per write: the store's own patient retries would hold up the
    // window for a second or more on every tick.
    const SingleLockTry singleTry;
    while (!m_queue.empty()) {
        Entry &head = m_queue.front();
        const FileResult result = head.write();
        if (result.isRetryable())
            break;
        const Entry done = std::move(head);
        m_queue.pop_front();
        m_waiting.start();
        if (!result && done.report == Report::Failure) {
            if (m_queue.empty())
                m_timer.stop();
            emit failed(done.path, result, 1);
            // The box the signal may bring up runs its own event loop, in
            // which this object may have been used again: start afresh.
            return;
        }
    }
    if (m_queue.empty()) {
        m_timer.stop();
        return;
    }
    if (m_waiting.elapsed() < m_timeLimit.count())
        return;
    const QString path = m_queue.front().path;
    const int dropped = size();
    m_queue.clear();
    m_timer.stop();
    emit failed(path, keptResult(path), dropped);
}

QString writeFailureText(const QString &path, const FileResult &result, int dropped)
{
    QString text = QStringLiteral("Не удалось записать файл \"%1\": %2.")
                       .arg(QDir::toNativeSeparators(path), result.errorString());
    if (dropped > 1)
        text += QStringLiteral("\nНе записано: %1.").arg(dropped);
    return text;
}
