// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace bench {
namespace {

// A command run to its end; its standard output.
QString runTool(const QProcessEnvironment &environment, const QString &program, const QStringList &args,
                int timeoutMs = 10000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    // This is also false when the program could not start, so a caller gets the same empty string
    // for a failed start, a timeout and a command that printed nothing.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// A missing tool skips the part, as the machine can't run it, while a missing game executable
// fails it. strace is not asked for here; SlowDiskFlushes looks for it itself.
bool canStartProgram(const Options &options, Report &report, const QString &part, const QString &what)
{
    for (const char *tool : {"Xvfb", "xdotool", "xev"}) {
        if (findTool(tool).isEmpty()) {
            report.Skip(part, QStringLiteral("%1 is not installed: no private X server for %2").arg(tool, what));
            return false;
        }
    }
    if (options.Exe.isEmpty() || !QFile::exists(options.Exe)) {
        report.Fail(part, QStringLiteral("program"), QStringLiteral("the game executable was not found"));
        return false;
    }
    return true;
}

QString copyExe(const QString &exe, const QString &folder)
{
    const QString copy = folder + QStringLiteral("/migunok");
    // QFile::copy does not overwrite, so a file already at that path gives the empty string too.
    if (!QFile::copy(exe, copy))
        return QString();
    // Adds the execute bits to whatever permissions the copy has, so that it can be started.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return copy;
}

QList<QStringList> exportedRows(const QString &exe, const QString &table, QString &error)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral("/"));
    process.start(exe, {QStringLiteral("--export-results"), table});
    if (!process.waitForFinished(kHangMs)) {
        process.kill();
        process.waitForFinished(1000);
        error = QStringLiteral("--export-results %1 did not finish").arg(table);
        return {};
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("--export-results %1 ended with status %2: %3")
                    .arg(table)
                    .arg(process.exitCode())
                    .arg(QString::fromUtf8(process.readAllStandardError()).trimmed());
        return {};
    }
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QStringLiteral("\r\n"));
    // Starts at 1 to leave out the first line. The text "a,b\r\n1,2\r\n" splits into "a,b", "1,2"
    // and an empty piece after the last line end, which leaves the one row {"1", "2"}.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            rows << lines[i].split(u',');
    // An empty list can be a table without rows or a failure; only an empty error tells the caller
    // it was the first.
    error.clear();
    return rows;
}

// The test runs before the clock is looked at, so it gets at least one try even with a timeout of
// 0. A slow test is not cut short, so the wait can outlast timeoutMs by the length of a test and a
// pause.
bool waitUntil(int timeoutMs, const std::function<bool()> &test)
{
    const auto start = Clock::now();
    for (;;) {
        if (test())
            return true;
        if (MsSince(start) >= timeoutMs)
            return false;
        QThread::msleep(50);
    }
}

bool XServer::start()
{
    // The same flags as the end-to-end scripts (tests/support/e2e.sh). -noreset:
    // a server that resets when its last client leaves refuses the next start
    // of the program, and xdotool's short visits count as clients.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, here its standard output, so it can't clash with a server already running.
    m_xvfb.start(findTool("Xvfb"), {"-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!m_xvfb.waitForStarted(kHangMs))
        return false;
    QByteArray out;
    // The number may come in pieces, so they are gathered until the line end. Without that, "10\n"
    // arriving as "1" and "0\n" could be taken for display 1.
    waitUntil(kHangMs, [&] {
        m_xvfb.waitForReadyRead(200);
        out += m_xvfb.readAllStandardOutput();
        return out.contains('\n');
    });
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok)
        return false;
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert("DISPLAY", QStringLiteral(":%1").arg(number));
    // Either variable could send a Qt program to another platform, such as offscreen or Wayland,
    // and its windows would then not appear on this server.
    m_environment.remove("QT_QPA_PLATFORM");
    m_environment.remove("WAYLAND_DISPLAY");

    m_xev.setProcessEnvironment(m_environment);
    m_xev.setStandardErrorFile(QProcess::nullDevice());
    // Substructure events on the root window report top-level windows being mapped. nextMap reads
    // them from this output.
    m_xev.start(findTool("xev"), {"-root", "-event", "substructure"});
    if (!m_xev.waitForStarted(kHangMs))
        return false;
    // xev says nothing when it is ready; give it time to connect.
    QThread::msleep(500);
    // An xev that could not connect has normally exited by now, so a process still running counts
    // as ready.
    return m_xev.state() == QProcess::Running;
}

XServer::~XServer()
{
    // xev goes first because it is a client of the server. The state check lets this work after a
    // start() that gave up halfway.
    for (QProcess *process : {&m_xev, &m_xvfb}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

QStringList XServer::windows(const QString &pattern, qint64 pid) const
{
    QStringList args {"search", "--onlyvisible"};
    // xdotool search matches windows that meet any one of the conditions unless told --all.
    // Without it, a pid and a name together would also find other programs' windows with that
    // name.
    if (pid > 0)
        args << "--all"
             << "--pid" << QString::number(pid);
    args << "--name" << pattern;
    return runTool(m_environment, findTool("xdotool"), args).split(u'\n', Qt::SkipEmptyParts);
}

QString XServer::waitWindow(const QString &pattern, int timeoutMs, qint64 pid) const
{
    QStringList ids;
    waitUntil(timeoutMs, [&] {
        ids = windows(pattern, pid);
        return !ids.isEmpty();
    });
    return ids.isEmpty() ? QString() : ids.first();
}

bool XServer::waitGone(const QString &pattern, int timeoutMs, qint64 pid) const
{
    return waitUntil(timeoutMs, [&] { return windows(pattern, pid).isEmpty(); });
}

void XServer::xdotool(const QStringList &args) const
{
    runTool(m_environment, findTool("xdotool"), args);
}

// Both the output waiting in the process object and the text already taken are dropped, since a
// map left in either would be the first answer of the next nextMap.
void XServer::forgetEvents()
{
    m_xev.readAllStandardOutput();
    m_events.clear();
}

// Hands out one map event per call, in the order xev printed them; text after it stays in m_events
// for the next call. On a timeout window and when are left as they were.
bool XServer::nextMap(int timeoutMs, qulonglong &window, Clock::time_point &when)
{
    static const QRegularExpression map(
        QStringLiteral("MapNotify event[^\\n]*\\n\\s*event 0x[0-9a-f]+, window 0x([0-9a-f]+)"));
    const auto start = Clock::now();
    for (;;) {
        // An event spans several lines, which may arrive apart. The time is taken when its first
        // word is seen: if that comes at 100 ms and the window id at 103 ms, when is 100 ms.
        const qsizetype seen = m_events.indexOf("MapNotify");
        if (seen >= 0 && !m_mapSeenAt)
            m_mapSeenAt = std::make_unique<Clock::time_point>(Clock::now());
        const auto m = map.match(QString::fromLatin1(m_events));
        if (m.hasMatch()) {
            // xev prints the id in hexadecimal and xdotool in decimal: "20000a" becomes 2097162,
            // which can be compared with an id from windows().
            window = m.captured(1).toULongLong(nullptr, 16);
            when = *m_mapSeenAt;
            m_mapSeenAt.reset();
            m_events.remove(0, m.capturedEnd());
            return true;
        }
        const double left = timeoutMs - MsSince(start);
        if (left <= 0)
            return false;
        // The part of a millisecond is cut off and 1 added, so 0.4 ms left waits 1 ms, not 0. New
        // output ends the wait early, and the loop then looks for a whole event again.
        if (m_xev.waitForReadyRead(int(left) + 1))
            m_events += m_xev.readAllStandardOutput();
    }
}

namespace {

// Every thread of the process has a tracer.
bool traced(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile status(tasks + u'/' + thread + QStringLiteral("/status"));
        // A thread may end between the listing and this open. That gives false for now, and the
        // caller's polling asks again.
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("TracerPid:");
        // The name with its colon is 10 characters long, so the value runs from at + 10 to the
        // line end. For "TracerPid:\t0" it trims to "0", which means no tracer.
        if (at < 0 || text.mid(at + 10, text.indexOf('\n', at) - at - 10).trimmed() == "0")
            return false;
    }
    // A process that is gone lists no threads and must not pass as traced.
    return !threads.isEmpty();
}

}  // namespace

SlowDiskFlushes::SlowDiskFlushes(qint64 pid, int delayMs)
{
    if (findTool("strace").isEmpty()) {
        m_error = QStringLiteral("strace is not installed");
        return;
    }
    m_strace.setStandardOutputFile(QProcess::nullDevice());
    m_strace.setStandardErrorFile(QProcess::nullDevice());
    // strace takes the delay in microseconds, so 200 ms is passed as 200000; qint64 keeps a long
    // delay from overflowing int. With -f the threads of the process are traced too, whichever of
    // them does the flush.
    m_strace.start(findTool("strace"),
                   {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fdatasync", "-e",
                    QStringLiteral("inject=fdatasync:delay_enter=%1").arg(qint64(delayMs) * 1000), "-p",
                    QString::number(pid)});
    const auto attached = [&] { return m_strace.state() == QProcess::Running && traced(pid); };
    // A started strace has not yet attached, and flushes made before that would run at full speed,
    // so the wait goes on until every thread is traced. It stops early if strace exits, and the
    // last attached() tells the two endings apart.
    if (!m_strace.waitForStarted(kHangMs)
        || !waitUntil(kHangMs, [&] { return attached() || m_strace.state() != QProcess::Running; }) || !attached())
        m_error = QStringLiteral("strace could not attach (no ptrace here?)");
}

SlowDiskFlushes::~SlowDiskFlushes()
{
    if (m_strace.state() != QProcess::NotRunning) {
        // Asked to terminate, strace detaches and lets the program run on; killing it is only for
        // when it does not end within 5 s.
        m_strace.terminate();
        if (!m_strace.waitForFinished(5000)) {
            m_strace.kill();
            m_strace.waitForFinished(1000);
        }
    }
}

RunningProgram::RunningProgram(const XServer &server, const QString &exe)
{
    m_process.setProcessEnvironment(server.environment());
    m_process.setWorkingDirectory(QStringLiteral("/"));
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // Taken before start(), so times measured from here include launching the process.
    m_started = Clock::now();
    m_process.start(exe, {});
    m_process.waitForStarted(5000);
}

RunningProgram::~RunningProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

}  // namespace bench
