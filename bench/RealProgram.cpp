// The real executable in a private X server: time from process start to the
// picture window, peak memory over a played session, idle CPU on the welcome
// screen, and start-up in a read-only folder.
//
// The picture window counts as shown when the X server maps it. xev, watching
// the root window, reports that MapNotify the moment it happens, so the time
// is event-driven rather than polled; xdotool then confirms that the mapped
// window is the one titled "Form1".

#include "Report.h"
#include "support/TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <unistd.h>

namespace bench {
namespace {

const QString kPart = QStringLiteral("4 start-up");

QString Tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// A command run to its end; its standard output.
QString Run(const QProcessEnvironment &env, const QString &program, const QStringList &args, int timeoutMs = 10000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Display
{
public:
    bool Start()
    {
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        xvfb_.start(Tool("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(5000))
            return false;
        QByteArray out;
        const auto start = Clock::now();
        while (!out.contains('\n') && MsSince(start) < 10000) {
            xvfb_.waitForReadyRead(200);
            out += xvfb_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", QStringLiteral(":%1").arg(number));
        env_.remove("QT_QPA_PLATFORM");
        env_.remove("WAYLAND_DISPLAY");

        xev_.setProcessEnvironment(env_);
        xev_.setStandardErrorFile(QProcess::nullDevice());
        xev_.start(Tool("xev"), {"-root", "-event", "substructure"});
        if (!xev_.waitForStarted(5000))
            return false;
        // xev says nothing when it is ready; give it time to connect.
        QThread::msleep(500);
        return xev_.state() == QProcess::Running;
    }
    ~Display()
    {
        for (QProcess *p : {&xev_, &xvfb_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    const QProcessEnvironment &Env() const { return env_; }

    // Ids of the visible windows whose title matches the pattern.
    QStringList Windows(const QString &pattern) const
    {
        return Run(env_, Tool("xdotool"), {"search", "--onlyvisible", "--name", pattern})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QString WaitWindow(const QString &pattern, int timeoutMs) const
    {
        const auto start = Clock::now();
        while (MsSince(start) < timeoutMs) {
            const QStringList ids = Windows(pattern);
            if (!ids.isEmpty())
                return ids.first();
            QThread::msleep(50);
        }
        return QString();
    }
    bool WaitGone(const QString &pattern, int timeoutMs) const
    {
        const auto start = Clock::now();
        while (MsSince(start) < timeoutMs) {
            if (Windows(pattern).isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    void Xdo(const QStringList &args) const { Run(env_, Tool("xdotool"), args); }

    void ForgetEvents()
    {
        xev_.readAllStandardOutput();
        events_.clear();
    }
    // Waits for the next window mapped on the screen; its id (decimal) and
    // the moment xev reported it.
    bool NextMap(int timeoutMs, qulonglong &window, Clock::time_point &when)
    {
        static const QRegularExpression map(
            QStringLiteral("MapNotify event[^\\n]*\\n\\s*event 0x[0-9a-f]+, window 0x([0-9a-f]+)"));
        const auto start = Clock::now();
        for (;;) {
            const qsizetype seen = events_.indexOf("MapNotify");
            if (seen >= 0 && !mapSeenAt_)
                mapSeenAt_ = std::make_unique<Clock::time_point>(Clock::now());
            const auto m = map.match(QString::fromLatin1(events_));
            if (m.hasMatch()) {
                window = m.captured(1).toULongLong(nullptr, 16);
                when = *mapSeenAt_;
                mapSeenAt_.reset();
                events_.remove(0, m.capturedEnd());
                return true;
            }
            const double left = timeoutMs - MsSince(start);
            if (left <= 0)
                return false;
            if (xev_.waitForReadyRead(int(left) + 1))
                events_ += xev_.readAllStandardOutput();
        }
    }

private:
    QProcess xvfb_;
    QProcess xev_;
    QProcessEnvironment env_;
    QByteArray events_;
    std::unique_ptr<Clock::time_point> mapSeenAt_;
};

class RunningGame
{
public:
    RunningGame(const Display &display, const QString &exe)
    {
        process_.setProcessEnvironment(display.Env());
        process_.setWorkingDirectory(QStringLiteral("/"));
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        started_ = Clock::now();
        process_.start(exe, {});
        process_.waitForStarted(5000);
    }
    ~RunningGame()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    qint64 Pid() const { return process_.processId(); }
    Clock::time_point Started() const { return started_; }
    bool Running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
    Clock::time_point started_;
};

// Process start to the picture window mapped; negative when it did not show.
double StartToPicture(Display &display, const QString &exe)
{
    display.ForgetEvents();
    RunningGame game(display, exe);
    qulonglong window = 0;
    Clock::time_point mapped;
    while (display.NextMap(10000, window, mapped)) {
        const QStringList ids = display.Windows(QStringLiteral("^Form1$"));
        if (ids.contains(QString::number(window)))
            return MsBetween(game.Started(), mapped);
    }
    return -1;
}

QString StartUps(Display &display, const QString &exe, const QString &folder, int runs, bool wipe, Summary &s)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = StartToPicture(display, exe);
        if (ms < 0)
            return QStringLiteral("the picture window did not show");
        times.push_back(ms);
        if (wipe) {
            QFile::remove(folder + QStringLiteral("/Программа.ini"));
            QFile::remove(folder + QStringLiteral("/История.txt"));
        }
        QThread::msleep(200);
    }
    s = Summarize(times);
    return QString();
}

QString CopyExe(const QString &exe, const QString &folder)
{
    const QString copy = folder + QStringLiteral("/migunok");
    if (!QFile::copy(exe, copy))
        return QString();
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return copy;
}

// utime + stime in seconds.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces; the fields start after its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

qint64 PeakKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Name typed, idle on the welcome screen, settings and help opened and
// closed, a game won; CPU over the idle stretch and the peak memory.
void Session(Display &display, const QString &exe, const Options &options, Report &report)
{
    const QString part6 = QStringLiteral("6 idle");
    RunningGame game(display, exe);
    const QString prompt = display.WaitWindow(QStringLiteral("^Ввод имени$"), 20000);
    if (prompt.isEmpty()) {
        report.Fail(kPart, QStringLiteral("session"), QStringLiteral("the name prompt did not appear"));
        return;
    }
    display.Xdo({"windowfocus", "--sync", prompt});
    QThread::msleep(300);
    display.Xdo({"type", "--delay", "60", "Bench"});
    display.Xdo({"key", "Return"});
    const QString window = display.WaitWindow(QStringLiteral("^Мигунок$"), 5000);
    if (window.isEmpty() || !display.WaitGone(QStringLiteral("^Ввод имени$"), 5000)) {
        report.Fail(kPart, QStringLiteral("session"), QStringLiteral("the game window did not appear"));
        return;
    }

    // The welcome screen, redrawn every 100 ms, with nothing else going on.
    QThread::msleep(1000);
    const double idleSeconds = options.Quick ? 1 : 10;
    const double cpu0 = CpuSeconds(game.Pid());
    const auto wall0 = Clock::now();
    QThread::msleep(static_cast<unsigned long>(idleSeconds * 1000));
    const double cpu1 = CpuSeconds(game.Pid());
    const double wall = MsSince(wall0) / 1000;
    const double percent = 100 * (cpu1 - cpu0) / wall;
    report.AddGoal(part6,
                   QStringLiteral("CPU on the welcome screen over %1 s (clock tick %2 ms)")
                       .arg(Ms(wall, 1))
                       .arg(1000 / ::sysconf(_SC_CLK_TCK)),
                   QStringLiteral("%1 % of one core").arg(Ms(percent, 2)), percent, 1.0, QStringLiteral("≤ 1 %"));

    const QString settingsTitle = QStringLiteral("^Параметры игры");
    const QString helpTitle = QStringLiteral("^Справка по программе");
    display.Xdo({"windowfocus", "--sync", window});
    display.Xdo({"key", "F5"});
    const QString settings = display.WaitWindow(settingsTitle, 5000);
    if (!settings.isEmpty()) {
        display.Xdo({"windowfocus", "--sync", settings});
        display.Xdo({"key", "Return"});
    }
    const bool settingsDone = !settings.isEmpty() && display.WaitGone(settingsTitle, 5000);
    display.Xdo({"windowfocus", "--sync", window});
    display.Xdo({"key", "F1"});
    const QString help = display.WaitWindow(helpTitle, 5000);
    if (!help.isEmpty())
        display.Xdo({"mousemove", "--window", help, "48", "380", "click", "1"});
    const bool helpDone = !help.isEmpty() && display.WaitGone(helpTitle, 5000);
    // A game with the default four lanes and 200 ms: four quick clicks win it.
    display.Xdo({"windowfocus", "--sync", window});
    display.Xdo({"mousemove", "--window", window, "300", "300"});
    display.Xdo({"key", "F2"});
    display.Xdo({"click", "--repeat", "4", "--delay", "40", "1"});
    QThread::msleep(500);
    if (!settingsDone || !helpDone || !game.Running()) {
        report.Fail(kPart, QStringLiteral("session"),
                    QStringLiteral("the settings or help window did not open and close"));
        return;
    }
    const qint64 peak = PeakKb(game.Pid());
    report.AddGoal(kPart, QStringLiteral("peak RSS (VmHWM) after name, settings, help, a game"),
                   QStringLiteral("%1 MB").arg(Ms(peak / 1024.0, 1)), peak / 1024.0, 60.0, QStringLiteral("≤ 60 MB"));
}

}  // namespace

void RunRealProgram(const Options &options, Report &report)
{
    for (const char *tool : {"Xvfb", "xdotool", "xev"}) {
        if (Tool(tool).isEmpty()) {
            report.Skip(kPart, QStringLiteral("%1 is not installed; parts 4 and 6 need a private X server").arg(tool));
            return;
        }
    }
    if (options.Exe.isEmpty() || !QFile::exists(options.Exe)) {
        report.Skip(kPart, QStringLiteral("the game executable was not found"));
        return;
    }
    Display display;
    if (!display.Start()) {
        report.Skip(kPart, QStringLiteral("Xvfb or xev did not start"));
        return;
    }

    QTemporaryDir dir;
    const QString exe = CopyExe(options.Exe, dir.path());
    if (exe.isEmpty()) {
        report.Fail(kPart, QStringLiteral("start-up"), QStringLiteral("could not copy the executable"));
        return;
    }
    const int runs = options.Quick ? 1 : 11;
    Summary first;
    if (const QString error = StartUps(display, exe, dir.path(), runs, true, first); !error.isEmpty()) {
        report.Fail(kPart, QStringLiteral("start-up"), error);
        return;
    }
    report.AddGoal(kPart,
                   QStringLiteral("process start → picture window mapped, first start, %1 runs").arg(first.Count),
                   QStringLiteral("median %1, max %2 ms").arg(Ms(first.Median, 1), Ms(first.Max, 1)), first.Median,
                   300.0, QStringLiteral("≤ 300 ms"));

    Session(display, exe, options, report);

    // Start-up from a read-only folder against a writable one, both tmpfs.
    const QString part5 = QStringLiteral("5 files");
    QTemporaryDir mountDir;
    TmpfsMount tmpfs(mountDir.path(), "size=" + QByteArray::number(QFileInfo(options.Exe).size() + (4 << 20)));
    if (!tmpfs.Mounted()) {
        report.Skip(part5, QStringLiteral("read-only start-up of the program: cannot mount a tmpfs here (needs root)"));
        return;
    }
    const QString tmpExe = CopyExe(options.Exe, mountDir.path());
    Summary writable, readOnly;
    const int folderRuns = options.Quick ? 1 : 7;
    QString error = StartUps(display, tmpExe, mountDir.path(), folderRuns, true, writable);
    if (error.isEmpty() && !tmpfs.RemountReadOnly())
        error = QStringLiteral("could not remount read-only");
    if (error.isEmpty())
        error = StartUps(display, tmpExe, mountDir.path(), folderRuns, false, readOnly);
    if (!error.isEmpty()) {
        report.Fail(part5, QStringLiteral("read-only start-up of the program"), error);
        return;
    }
    report.Add(part5, QStringLiteral("process start → picture, writable tmpfs, %1 runs").arg(writable.Count),
               QStringLiteral("median %1, max %2 ms").arg(Ms(writable.Median, 1), Ms(writable.Max, 1)));
    report.Add(part5, QStringLiteral("process start → picture, read-only tmpfs, %1 runs").arg(readOnly.Count),
               QStringLiteral("median %1, max %2 ms").arg(Ms(readOnly.Median, 1), Ms(readOnly.Max, 1)));
    report.AddGoal(part5, QStringLiteral("read-only minus writable (process start → picture)"),
                   QStringLiteral("%1 ms").arg(Ms(readOnly.Median - writable.Median, 1)),
                   readOnly.Median - writable.Median, 100.0, QStringLiteral("≤ 100 ms"));
}

}  // namespace bench
