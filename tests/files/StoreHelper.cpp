// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A separate process for the store's tests: the file operations run here so
// that a test can run two at once, or kill one part way. As in the program,
// each goes through a file worker, which waits out a lock the other holds.
//
//   files_store_helper append PATH COUNT PREFIX   appends "PREFIX i", i = 0..COUNT-1; prints the
//                                                 reason of the first failed append and ends with 1
//   files_store_helper save PATH COUNT TAG        saves COUNT lines "TAG i ..." once; prints the
//                                                 reason when that failed and ends with 1
//   files_store_helper load PATH                  prints "loaded" or "failed", then the lines
//   files_store_helper hold FOLDER                takes the folder lock, prints "held", keeps it
//                                                 until its input ends
//   files_store_helper record FOLDER COUNT TAG    records COUNT games of player TAG, 20 presses each,
//                                                 in the results database; prints "recorded i" once
//                                                 game i is committed, or the reason and ends with 1
// A leading "--as-nobody" drops root first, so that permission bits count;
// any other user is left as it is, since they count for it already.
// A leading "--report-peak" prints "peak KB" (the most memory the process held)
// as the last line.
// A leading "--kill-at-rename" makes the process kill itself the moment the
// store renames a finished temporary file over the file, as a crash there would.
// A leading "--kill-at-sync N" makes it kill itself at its Nth flush to disk
// (fsync or fdatasync), in the middle of whatever it was writing.

#include "files/FileWorker.h"
#include "files/LineList.h"
#include "files/TextFileStore.h"
#include "results/ResultsDatabase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool killAtRename = false;
int syncsBeforeKill = 0;

template<typename Function>
Function *next(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

void killIfAsked()
{
    if (killAtRename)
        ::raise(SIGKILL);
}

void countSync()
{
    if (syncsBeforeKill > 0 && --syncsBeforeKill == 0)
        ::raise(SIGKILL);
}

}  // namespace

extern "C" int fsync(int fd)
{
    countSync();
    return next<int(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd)
{
    countSync();
    return next<int(int)>("fdatasync")(fd);
}

// Stand in for the C library's renames: this program's own definitions come
// first for every caller in the process, Qt included.
extern "C" int rename(const char *from, const char *to) noexcept
{
    killIfAsked();
    return next<int(const char *, const char *)>("rename")(from, to);
}

extern "C" int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    killIfAsked();
    return next<int(int, const char *, int, const char *)>("renameat")(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags) noexcept
{
    killIfAsked();
    return next<int(int, const char *, int, const char *, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
}

namespace {

int Usage()
{
    std::fputs("usage: files_store_helper [--as-nobody] [--kill-at-rename] [--kill-at-sync N] [--report-peak] "
               "append|save|load|hold|record "
               "PATH [COUNT TAG]\n",
               stderr);
    return 2;
}

int run(QStringList args);

void reportPeak()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("--as-nobody")) {
        args.removeFirst();
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            std::perror("setuid");
            return 3;
        }
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--kill-at-rename")) {
        args.removeFirst();
        killAtRename = true;
    }
    if (args.size() > 1 && args.first() == QLatin1String("--kill-at-sync")) {
        syncsBeforeKill = args.at(1).toInt();
        args.remove(0, 2);
    }
    bool peak = false;
    if (!args.isEmpty() && args.first() == QLatin1String("--report-peak")) {
        args.removeFirst();
        peak = true;
    }
    const int status = run(args);
    if (peak)
        reportPeak();
    return status;
}

namespace {

int run(QStringList args)
{
    if (args.size() < 2)
        return Usage();
    const QString mode = args[0];
    const QString path = args[1];

    if (mode == QLatin1String("load")) {
        LineList list;
        const bool loaded = bool(loadLines(list, FilePlace::of(path)));
        std::fputs(loaded ? "loaded\n" : "failed\n", stdout);
        for (const QString &line : list.lines())
            std::printf("%s\n", line.toUtf8().constData());
        return 0;
    }
    if (mode == QLatin1String("hold")) {
        const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || ::flock(folder, LOCK_EX) != 0)
            return 1;
        std::puts("held");
        std::fflush(stdout);
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) { }
        return 0;
    }
    if (args.size() < 4)
        return Usage();
    const int count = args[2].toInt();
    const QString tag = args[3];
    FileWorker worker;
    // The job on the file thread, waited for here.
    const auto run = [&worker, &path](FileWorker::Job job) {
        FileResult result;
        QEventLoop loop;
        worker.submit(path, std::move(job), &loop, [&](const FileResult &done) {
            result = done;
            loop.quit();
        });
        loop.exec();
        return result;
    };
    if (mode == QLatin1String("append")) {
        for (int i = 0; i < count; ++i) {
            const QString line = tag + u' ' + QString::number(i);
            if (const FileResult result = run([&] { return appendLine(FilePlace::of(path), line); }); !result) {
                std::printf("failed %s\n", fileErrorName(result.error()));
                return 1;
            }
        }
        return 0;
    }
    if (mode == QLatin1String("record")) {
        // Touched on the file thread only, one job after another.
        auto db = std::make_shared<ResultsDatabase>();
        for (int i = 0; i < count; ++i) {
            GameRecord game;
            game.player = tag;
            game.started = QDateTime::currentDateTime();
            game.lanes = 20;
            game.startDelayMs = 100;
            game.outcome = GameOutcome::Won;
            for (int lane = 20; lane >= 1; --lane)
                game.presses.append({lane, 100, PressPhase::Lit, 150'000 + i, true});
            const FileResult result = run([&, db]() -> FileResult {
                if (!db->isOpen()) {
                    if (const FileResult opened = db->open(path, kResultsFileName, ResultsDatabase::Access::ReadWrite);
                        !opened)
                        return opened;
                }
                return db->record(game);
            });
            if (!result) {
                std::printf("failed %s\n", fileErrorName(result.error()));
                return 1;
            }
            std::printf("recorded %d\n", i);
            std::fflush(stdout);
        }
        run([db] {
            db->close();
            return FileResult();
        });
        return 0;
    }
    if (mode == QLatin1String("save")) {
        LineList list;
        for (int i = 0; i < count; ++i)
            list.append(QStringLiteral("%1 %2 Строка для проверки записи целиком").arg(tag).arg(i));
        const FileResult result = run([&] { return saveLines(list, FilePlace::of(path)); });
        if (!result)
            std::printf("failed %s\n", fileErrorName(result.error()));
        return result ? 0 : 1;
    }
    return Usage();
}

}  // namespace
