// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A private X server for the parts of the benchmark that start the real
// program, with xdotool to find and drive its windows and xev to see the
// moment a window is mapped.

#include "Report.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <memory>

namespace bench {

// The full path of a program on PATH; empty when it is not installed.
QString findTool(const QString &name);

// Whether the tools a part that starts the real program needs (Xvfb,
// xdotool, xev) are installed and the program is there; where not, a
// "skipped" row of the part says what is missing and that `what` needs it.
bool canStartProgram(const Options &options, Report &report, const QString &part, const QString &what);

// A copy of the program in the folder, executable, so that a run of it keeps
// its files there; empty when it could not be copied.
QString copyExe(const QString &exe, const QString &folder);

// The program's `--export-results TABLE` for the database beside it (a
// portable copy): its rows without the header, split into fields (none of
// the tables' numbers and words holds a comma or a quote). Empty with the
// reason in `error` when it did not print the table.
QList<QStringList> exportedRows(const QString &exe, const QString &table, QString &error);

class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Starts Xvfb, which picks its display itself, and xev on its root window.
    bool start();
    // The environment of a program shown on this server.
    const QProcessEnvironment &environment() const { return m_environment; }

    // Ids of the visible windows whose title matches the pattern; with a pid,
    // only that process's.
    QStringList windows(const QString &pattern, qint64 pid = 0) const;
    // The first such window within the time; empty when none showed.
    QString waitWindow(const QString &pattern, int timeoutMs, qint64 pid = 0) const;
    bool waitGone(const QString &pattern, int timeoutMs, qint64 pid = 0) const;
    void xdotool(const QStringList &args) const;

    void forgetEvents();
    // Waits for the next window mapped on the screen; its id (decimal) and
    // the moment xev reported it.
    bool nextMap(int timeoutMs, qulonglong &window, Clock::time_point &when);

private:
    QProcess m_xvfb;
    QProcess m_xev;
    QProcessEnvironment m_environment;
    QByteArray m_events;
    std::unique_ptr<Clock::time_point> m_mapSeenAt;
};

// The program started on a server, from "/" so that its files land beside
// the executable; killed when the object goes.
class RunningProgram
{
public:
    RunningProgram(const XServer &server, const QString &exe);
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    qint64 pid() const { return m_process.processId(); }
    Clock::time_point started() const { return m_started; }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    Clock::time_point m_started;
};

// strace attached to every thread of a process, delaying each of its
// fdatasync calls (as a slow disk would) until the object goes.
class SlowDiskFlushes
{
public:
    SlowDiskFlushes(qint64 pid, int delayMs);
    ~SlowDiskFlushes();
    SlowDiskFlushes(const SlowDiskFlushes &) = delete;
    SlowDiskFlushes &operator=(const SlowDiskFlushes &) = delete;

    // Why it could not attach; empty when it did.
    const QString &error() const { return m_error; }

private:
    QProcess m_strace;
    QString m_error;
};

// Calls the test every 50 ms until it holds or the time is up; whether it held.
bool waitUntil(int timeoutMs, const std::function<bool()> &test);

}  // namespace bench
