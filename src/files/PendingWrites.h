#pragma once
// Writes that found the folder lock held by another copy of the program for
// longer than the store waits. They are kept in the order they were made and
// tried again from a timer, one try at a time, so that the window never
// stalls; a later write waits behind an earlier one, so the log keeps its
// order. After a bounded time without progress the player is told once, and
// the writes still waiting are given up.

#include "files/FileResult.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>

class PendingWrites : public QObject
{
    Q_OBJECT
public:
    using Write = std::function<FileResult()>;
    // Whether a write that fails for good after it was kept is told about
    // (a line of the log is not; the settings are).
    enum class Report { Quietly, Failure };

    explicit PendingWrites(QObject *parent = nullptr);

    // Does the write at once, unless earlier writes still wait. A write that
    // is kept (behind others, or because the lock stayed busy) gives a
    // retryable LockBusy result naming `path`; any other result is the
    // write's own.
    FileResult submit(const QString &path, Write write, Report report = Report::Quietly);
    // A line added at the end of the text file at `path`.
    FileResult submitLine(const QString &path, const QString &line);

    int size() const { return int(m_queue.size()); }
    bool isEmpty() const { return m_queue.empty(); }

    void setRetryInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }
    // How long the first waiting write may go on finding the lock busy.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

signals:
    // A kept write failed for good (when it asked to be told), or the time
    // ran out: `dropped` writes, that one included, were then given up.
    void failed(const QString &path, const FileResult &result, int dropped);

private:
    struct Entry
    {
        QString path;
        Write write;
        Report report;
    };

    void retry();
    void keep(Entry entry);

    std::deque<Entry> m_queue;
    QTimer m_timer;
    QElapsedTimer m_waiting;
    std::chrono::milliseconds m_timeLimit {10000};
};

// The text of the box that tells the player the file at `path` was not
// written, and how many writes were given up when more than one.
QString writeFailureText(const QString &path, const FileResult &result, int dropped = 1);
