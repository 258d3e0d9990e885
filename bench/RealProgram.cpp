// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real executable in a private X server: time from process start to the
// picture window, peak memory over a played session, idle CPU on the welcome
// screen, and start-up in a read-only folder.
//
// The picture window counts as shown when the X server maps it. xev, watching
// the root window, reports that MapNotify the moment it happens, so the time
// is event-driven rather than polled; xdotool then confirms that the mapped
// window is the program's one titled "Мигунок" (the game window comes later).

#include "Report.h"
#include "TmpfsMount.h"
#include "XServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace bench {
namespace {

// Starts the executable again and again on one shared X server and hands the figures to the
// Report. Each timing helper follows the same path: drop old map events, launch the program, then
// match each new map event to a window by title and process id. The order of the parts matters:
// the first starts wipe the settings and the log, so the played session finds a folder without
// them and runs on defaults. The extreme folders and the tmpfs comparison then work on copies of
// their own. Helpers signal failure by their return value, and their callers turn it into a report
// row.
const QString kStartUpPart = QStringLiteral("4 start-up");

// Process start to the picture window mapped; negative when it did not show.
double startToPicture(XServer &server, const QString &exe)
{
    // Without this a map event left from an earlier run could be taken for this start. It has to
    // come before the launch, or the new program's own event could be lost.
    server.forgetEvents();
    RunningProgram game(server, exe);
    qulonglong window = 0;
    Clock::time_point mapped;
    // Each pass takes one map event. Windows that are not the picture are passed over, and the
    // loop ends when nextMap gives up.
    while (server.nextMap(kHangMs, window, mapped)) {
        const QStringList ids = server.windows(QStringLiteral("^Мигунок$"), game.pid());
        // xdotool prints window ids in decimal, so the id from the event is compared as decimal
        // text. The time returned belongs to the event, so the slower title lookup adds nothing to
        // it.
        if (ids.contains(QString::number(window)))
            return MsBetween(game.started(), mapped);
    }
    return -1;
}

// Gives an empty string on success and the reason otherwise; `s` is set only on success. With
// `wipe` both files are removed after each run, so the next one is a first start again. Without it
// the folder is left as the program leaves it, which suits a read-only one.
QString startUps(XServer &server, const QString &exe, const QString &folder, int runs, bool wipe, Summary &s)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // The program object lives inside this call and is gone when it returns, so the removal
        // below does not happen under a timed run.
        const double ms = startToPicture(server, exe);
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

// Process start to the picture window mapped, and from there to the name
// prompt mapped (which the picture's three seconds come before); false when
// either did not show.
bool startToPrompt(XServer &server, const QString &exe, double &picture, double &prompt)
{
    // Same clearing as in startToPicture, for the same reason.
    server.forgetEvents();
    RunningProgram game(server, exe);
    qulonglong window = 0;
    Clock::time_point mapped;
    std::optional<Clock::time_point> pictureAt;
    while (server.nextMap(kHangMs, window, mapped)) {
        const QString id = QString::number(window);
        // The two windows are looked for in sequence: until the picture is found, no event is
        // tested against the prompt's title. With the picture mapped 250 ms after the start and
        // the prompt at 3300 ms, the results are 250 and 3050. The outputs stay untouched when
        // false is returned.
        if (!pictureAt) {
            if (server.windows(QStringLiteral("^Мигунок$"), game.pid()).contains(id))
                pictureAt = mapped;
        } else if (server.windows(QStringLiteral("^Ввод имени$"), game.pid()).contains(id)) {
            picture = MsBetween(game.started(), *pictureAt);
            prompt = MsBetween(*pictureAt, mapped);
            return true;
        }
    }
    return false;
}

// utime + stime in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces; the fields start after its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // The list begins at the third field of the stat line, the process state, so utime (field 14)
    // is index 11 and stime (field 15) is index 12; hence the check for 13 entries. Both count
    // clock ticks: 150 + 50 ticks at 100 per second make 2 s.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// Peak resident memory in kB, or -1 when the status file cannot be opened or has no such line. The
// kernel keeps this high-water mark itself, so one reading at the end covers the whole life of the
// process.
qint64 peakKb(qint64 pid)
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
void playSession(XServer &server, const QString &exe, const Options &options, Report &report)
{
    const QString part6 = QStringLiteral("6 idle");
    RunningProgram game(server, exe);
    const QString prompt = server.waitWindow(QStringLiteral("^Ввод имени$"), kHangMs, game.pid());
    if (prompt.isEmpty()) {
        report.Fail(kStartUpPart, QStringLiteral("session"), QStringLiteral("the name prompt did not appear"));
        return;
    }
    server.xdotool({"windowfocus", "--sync", prompt});
    QThread::msleep(300);
    server.xdotool({"type", "--delay", "60", "Bench"});
    server.xdotool({"key", "Return"});
    const QString window = server.waitWindow(QStringLiteral("^Мигунок$"), kHangMs, game.pid());
    // Both conditions are needed: the idle stretch must not start while the prompt is still open.
    if (window.isEmpty() || !server.waitGone(QStringLiteral("^Ввод имени$"), kHangMs, game.pid())) {
        report.Fail(kStartUpPart, QStringLiteral("session"), QStringLiteral("the game window did not appear"));
        return;
    }

    // The welcome screen, redrawn every 100 ms, with nothing else going on.
    QThread::msleep(1000);
    // The kernel's tick limits how fine the result can be. At 10 ms a tick, one tick is 0.1 % of a
    // 10 s stretch but 1 % of the quick run's 1 s, which is the whole goal.
    const double idleSeconds = options.Quick ? 1 : 10;
    const double cpu0 = cpuSeconds(game.pid());
    const auto wall0 = Clock::now();
    QThread::msleep(static_cast<unsigned long>(idleSeconds * 1000));
    const double cpu1 = cpuSeconds(game.pid());
    // The measured time is the divisor, since a sleep may last longer than asked. CPU time of 0.05
    // s over 10 s gives 0.5 %.
    const double wall = MsSince(wall0) / 1000;
    const double percent = 100 * (cpu1 - cpu0) / wall;
    report.AddGoal(part6,
                   QStringLiteral("CPU on the welcome screen over %1 s (clock tick %2 ms)")
                       .arg(Ms(wall, 1))
                       .arg(1000 / ::sysconf(_SC_CLK_TCK)),
                   QStringLiteral("%1 % of one core").arg(Ms(percent, 2)), percent, 1.0, QStringLiteral("≤ 1 %"));

    const QString settingsTitle = QStringLiteral("^Параметры игры");
    const QString helpTitle = QStringLiteral("^Справка по программе");
    server.xdotool({"windowfocus", "--sync", window});
    server.xdotool({"key", "F5"});
    const QString settings = server.waitWindow(settingsTitle, kHangMs, game.pid());
    if (!settings.isEmpty()) {
        server.xdotool({"windowfocus", "--sync", settings});
        server.xdotool({"key", "Return"});
    }
    // A window that never opened is not waited for again. The failure is only remembered here; the
    // session goes on and is judged once after the game.
    const bool settingsDone = !settings.isEmpty() && server.waitGone(settingsTitle, kHangMs, game.pid());
    server.xdotool({"windowfocus", "--sync", window});
    server.xdotool({"key", "F1"});
    const QString help = server.waitWindow(helpTitle, kHangMs, game.pid());
    // The help window is closed by a click at a point counted from its own top left corner, so its
    // place on the screen does not matter. A change to its layout can move the target away from
    // this point.
    if (!help.isEmpty())
        server.xdotool({"mousemove", "--window", help, "48", "380", "click", "1"});
    const bool helpDone = !help.isEmpty() && server.waitGone(helpTitle, kHangMs, game.pid());
    // A game with the default four lanes and 200 ms: four quick clicks win it.
    server.xdotool({"windowfocus", "--sync", window});
    // The pointer has to be over the game window before the game starts, because the clicks below
    // go wherever it stands.
    server.xdotool({"mousemove", "--window", window, "300", "300"});
    server.xdotool({"key", "F2"});
    server.xdotool({"click", "--repeat", "4", "--delay", "40", "1"});
    QThread::msleep(500);
    // A program that ended on the way is caught here too, before its /proc entry is read for the
    // peak.
    if (!settingsDone || !helpDone || !game.running()) {
        report.Fail(kStartUpPart, QStringLiteral("session"),
                    QStringLiteral("the settings or help window did not open and close"));
        return;
    }
    const qint64 peak = peakKb(game.pid());
    report.AddGoal(kStartUpPart, QStringLiteral("peak RSS (VmHWM) after name, settings, help, a game"),
                   QStringLiteral("%1 MB").arg(Ms(peak / 1024.0, 1)), peak / 1024.0, 60.0, QStringLiteral("≤ 60 MB"));
}

// Fills a file with whole copies of `line`, which must not be empty, in blocks of at most about 1
// MB unless the line itself is longer. The size is rounded up to a full block: a 35-byte line
// gives blocks of 1048565 bytes, so 50 MB takes 51 of them. No line is cut at the end.
bool writeRepeated(const QString &path, const QByteArray &line, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block = line.repeated(int(std::max<qint64>(1, (1 << 20) / line.size())));
    for (qint64 written = 0; written < bytes; written += block.size())
        if (file.write(block) != block.size())
            return false;
    return true;
}

// The start beside files that the end-to-end tests put there (where they once
// limited its time): process start to the picture, and the picture to the
// name prompt, each against the limit the tests had.
void hostileStarts(XServer &server, const QString &exe, const Options &options, Report &report)
{
    struct Folder
    {
        const char *name;
        // Makes the two files, or whatever stands in their place, before each run; false counts as
        // a failed run.
        std::function<bool(const QString &ini, const QString &log)> fill;
        // Upper limit for the slowest start, in milliseconds.
        double pictureGoalMs;
    };
    const QList<Folder> folders = {
        {"empty folder", [](const QString &, const QString &) { return true; }, 3000},
        {"50 MB settings file",
         [](const QString &ini, const QString &) {
             return writeRepeated(ini, "; filler line of a hand-edited settings file\r\n", 50 << 20);
         },
         3000},
        {"50 MB log",
         [](const QString &, const QString &log) {
             return writeRepeated(log, "Old player :> 01.01.2020 10:00:00\r\n", 50 << 20);
         },
         3000},
        {"60 MB of line feeds as settings file",
         [](const QString &ini, const QString &) { return writeRepeated(ini, "\n", 60 << 20); }, 3000},
        {"settings file and log are FIFOs",
         [](const QString &ini, const QString &log) {
             // A plain open of a FIFO for reading blocks until a writer comes, and none does here.
             // A program that opened its files that way would hang, and the picture or prompt
             // would fail to show.
             return ::mkfifo(QFile::encodeName(ini).constData(), 0644) == 0
                 && ::mkfifo(QFile::encodeName(log).constData(), 0644) == 0;
         },
         3000},
        {"settings file and log are folders",
         [](const QString &ini, const QString &log) { return QDir().mkdir(ini) && QDir().mkdir(log); }, 3000},
        {"1 TB sparse settings file and log",
         [](const QString &ini, const QString &log) {
             QFile a(ini), b(log);
             // Growing an empty file by resize leaves a hole, so the terabyte takes almost no
             // disk. A file system that cannot hold such a size makes the resize fail, and the
             // case is reported as failed.
             return a.open(QIODevice::WriteOnly) && a.resize(qint64(1) << 40) && b.open(QIODevice::WriteOnly)
                 && b.resize(qint64(1) << 40);
         },
         1000},
    };
    const int runs = options.Quick ? 1 : 3;
    for (const Folder &folder : folders) {
        QTemporaryDir dir;
        const QString copy = copyExe(exe, dir.path());
        const QString ini = dir.filePath(QStringLiteral("Программа.ini"));
        const QString log = dir.filePath(QStringLiteral("История.txt"));
        const QString what = QString::fromUtf8(folder.name);
        std::vector<double> pictures, prompts;
        for (int i = 0; i < runs; ++i) {
            // Each run starts from freshly made files, whatever the last one did to them.
            // QFile::remove takes files and FIFOs but not folders, so those fall through to the
            // recursive removal; on the first run there is nothing to remove.
            for (const QString &path : {ini, log})
                if (!QFile::remove(path))
                    QDir(path).removeRecursively();
            double picture = 0, prompt = 0;
            if (copy.isEmpty() || !folder.fill(ini, log) || !startToPrompt(server, copy, picture, prompt))
                break;
            pictures.push_back(picture);
            prompts.push_back(prompt);
        }
        // One broken run leaves the list short, which fails this case as a whole; the other cases
        // are still tried.
        if (pictures.size() != size_t(runs)) {
            report.Fail(kStartUpPart, what,
                        QStringLiteral("the folder could not be made, or the picture or prompt did not show"));
            continue;
        }
        const Summary p = Summarize(pictures), q = Summarize(prompts);
        // The slowest run is held against the limit, not the median: starts of 900, 950 and 3100
        // ms have a median of 950 but miss a 3000 ms goal.
        report.AddGoal(kStartUpPart,
                       QStringLiteral("process start → picture mapped, %1, %2 runs").arg(what).arg(p.Count),
                       QStringLiteral("median %1, max %2 ms").arg(Ms(p.Median, 1), Ms(p.Max, 1)), p.Max,
                       folder.pictureGoalMs, QStringLiteral("≤ %1 s").arg(folder.pictureGoalMs / 1000));
        report.AddGoal(kStartUpPart, QStringLiteral("picture → name prompt mapped, %1, %2 runs").arg(what).arg(q.Count),
                       QStringLiteral("median %1, max %2 ms").arg(Ms(q.Median, 1), Ms(q.Max, 1)), q.Max, 4000.0,
                       QStringLiteral("≤ 3 s + 1 s"));
    }
}

}  // namespace

void RunRealProgram(const Options &options, Report &report)
{
    if (!canStartProgram(options, report, kStartUpPart, QStringLiteral("parts 4 and 6")))
        return;
    XServer server;
    if (!server.start()) {
        report.Fail(kStartUpPart, QStringLiteral("X server"), QStringLiteral("Xvfb or xev did not start"));
        return;
    }

    QTemporaryDir dir;
    const QString exe = copyExe(options.Exe, dir.path());
    if (exe.isEmpty()) {
        report.Fail(kStartUpPart, QStringLiteral("start-up"), QStringLiteral("could not copy the executable"));
        return;
    }
    const int runs = options.Quick ? 1 : 11;
    Summary first;
    // Wiping after each run makes every one of them a first start, as the row's label says.
    if (const QString error = startUps(server, exe, dir.path(), runs, true, first); !error.isEmpty()) {
        report.Fail(kStartUpPart, QStringLiteral("start-up"), error);
        return;
    }
    report.AddGoal(kStartUpPart,
                   QStringLiteral("process start → picture window mapped, first start, %1 runs").arg(first.Count),
                   QStringLiteral("median %1, max %2 ms").arg(Ms(first.Median, 1), Ms(first.Max, 1)), first.Median,
                   300.0, QStringLiteral("≤ 300 ms"));

    playSession(server, exe, options, report);
    hostileStarts(server, options.Exe, options, report);

    // Start-up from a read-only folder against a writable one, both tmpfs.
    const QString part5 = QStringLiteral("5 files");
    QTemporaryDir mountDir;
    // Room for the executable plus 4 MB for the files the program writes: a 10 MB executable gives
    // 14680064 bytes. The mount object is declared after its folder and so is destroyed before it.
    TmpfsMount tmpfs(mountDir.path(), "size=" + QByteArray::number(QFileInfo(options.Exe).size() + (4 << 20)));
    if (!tmpfs.Mounted()) {
        report.Skip(part5, QStringLiteral("read-only start-up of the program: cannot mount a tmpfs here (needs root)"));
        return;
    }
    // The copy has to be made while the mount is still writable.
    const QString tmpExe = copyExe(options.Exe, mountDir.path());
    Summary writable, readOnly;
    const int folderRuns = options.Quick ? 1 : 7;
    // The writable runs come first and leave neither file behind, so the read-only runs also start
    // without them. Each later step runs only if `error` is still empty, so the first failure is
    // the one reported.
    QString error = startUps(server, tmpExe, mountDir.path(), folderRuns, true, writable);
    if (error.isEmpty() && !tmpfs.RemountReadOnly())
        error = QStringLiteral("could not remount read-only");
    if (error.isEmpty())
        error = startUps(server, tmpExe, mountDir.path(), folderRuns, false, readOnly);
    if (!error.isEmpty()) {
        report.Fail(part5, QStringLiteral("read-only start-up of the program"), error);
        return;
    }
    report.Add(part5, QStringLiteral("process start → picture, writable tmpfs, %1 runs").arg(writable.Count),
               QStringLiteral("median %1, max %2 ms").arg(Ms(writable.Median, 1), Ms(writable.Max, 1)));
    report.Add(part5, QStringLiteral("process start → picture, read-only tmpfs, %1 runs").arg(readOnly.Count),
               QStringLiteral("median %1, max %2 ms").arg(Ms(readOnly.Median, 1), Ms(readOnly.Max, 1)));
    // The same executable on the same mount gives both medians, so their difference shows what the
    // refused writes cost: 260 against 240 ms is 20 ms.
    report.AddGoal(part5, QStringLiteral("read-only minus writable (process start → picture)"),
                   QStringLiteral("%1 ms").arg(Ms(readOnly.Median - writable.Median, 1)),
                   readOnly.Median - writable.Median, 100.0, QStringLiteral("≤ 100 ms"));
}

}  // namespace bench
