// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the store takes where the tests only check what it does: giving up
// on a held lock after all its tries, failing at once where there is no lock
// to wait for (no folder, a FIFO), and the cases of large files the tests
// check by the bytes read. These were once time limits in the tests.

#include "Report.h"

#include "files/TextFileStore.h"
#include "settings/SettingsFile.h"

#include "HeldLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace bench {
namespace {

const QString kStoreWaitsPart = QStringLiteral("5 files");

// Times each call of work on its own, in milliseconds, so Summarize can give the median and also
// the single slowest run, which one total over all runs would hide. What work returns is not
// looked at.
template<typename Work>
Summary Timed(int reps, Work work)
{
    std::vector<double> samples;
    for (int i = 0; i < reps; ++i) {
        const auto start = Clock::now();
        work();
        samples.push_back(MsSince(start));
    }
    return Summarize(samples);
}

QString Figure(const Summary &s)
{
    return QStringLiteral("median %1, max %2 ms").arg(Ms(s.Median, 2), Ms(s.Max, 2));
}

// Opening write-only empties a file already at the path, and resize then sets the length without
// writing data. Returns false when the file can't be opened or the file system refuses that
// length.
bool SparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

}  // namespace

void RunStoreWaits(const Options &options, Report &report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    LineList lines;
    lines.append(QStringLiteral("a"));
    // The file written here is also the one the lock case loads, so nothing below is worth timing
    // if this fails.
    if (!saveLines(lines, FilePlace::of(path))) {
        report.Fail(kStoreWaitsPart, QStringLiteral("store waits"), QStringLiteral("could not write a file"));
        return;
    }

    // A lock another copy holds: every try, then "busy".
    {
        // The lock lives only in this block, so it is out of the way before the later cases use
        // the same folder.
        const HeldLock lock(dir.path());
        if (lock.Held()) {
            LineList list;
            // Each run waits through all the tries. At the goal of 4 s, five runs take 20 s, hence
            // the small count.
            const Summary s = Timed(options.Quick ? 1 : 5, [&] { loadLines(list, FilePlace::of(path)); });
            report.AddGoal(kStoreWaitsPart, QStringLiteral("loadLines with the folder lock held elsewhere, to busy"),
                           Figure(s), s.Median, 4000.0, QStringLiteral("≤ 4 s"));
        }
    }

    const int reps = options.Quick ? 2 : 30;
    // Nothing creates the folder "none", so both calls below meet a missing folder each time. A
    // sample covers the two calls together, and the slowest sample is held against 100 ms.
    const QString none = dir.filePath(QStringLiteral("none/f.txt"));
    const Summary missing = Timed(reps, [&] {
        saveLines(lines, FilePlace::of(none));
        appendLine(FilePlace::of(none), QStringLiteral("a"));
    });
    report.AddGoal(kStoreWaitsPart, QStringLiteral("saveLines and appendLine, folder missing"), Figure(missing),
                   missing.Max, 100.0, QStringLiteral("≤ 100 ms"));

    SettingsFile settings;
    {
        QTemporaryDir gone;
        // The settings file is set up while its folder exists. QTemporaryDir deletes the folder at
        // the end of the block, while settings lives on and still belongs to the deleted place.
        rebuildSettingsFile(settings, gone.path(), QStringLiteral("Мигунок"));
    }
    const Summary settingsGone = Timed(reps, [&] { storeSettings(settings, 5, 50); });
    report.AddGoal(kStoreWaitsPart, QStringLiteral("storeSettings, folder gone"), Figure(settingsGone),
                   settingsGone.Max, 100.0, QStringLiteral("≤ 100 ms"));

    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    // Nobody opens the other end of the pipe, so a plain blocking open for reading would wait here
    // without end.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0) {
        LineList list;
        const Summary s = Timed(reps, [&] { loadLines(list, FilePlace::of(fifo)); });
        report.AddGoal(kStoreWaitsPart, QStringLiteral("loadLines of a FIFO"), Figure(s), s.Max, 100.0,
                       QStringLiteral("≤ 100 ms"));
    }

    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    // The cast comes before the shift because a 32-bit int can't hold 1 << 40, which is
    // 1,099,511,627,776 bytes.
    if (!SparseFile(huge, qint64(1) << 40)) {
        report.Skip(kStoreWaitsPart, QStringLiteral("1 TB files: this file system holds no 1 TB sparse file"));
        return;
    }
    const Summary append = Timed(options.Quick ? 1 : 10, [&] { appendLine(FilePlace::of(huge), QStringLiteral("c")); });
    report.AddGoal(kStoreWaitsPart, QStringLiteral("appendLine, 1 TB sparse log"), Figure(append), append.Max, 1000.0,
                   QStringLiteral("≤ 1 s"));
    for (const qint64 size : {kMaxLoadBytes, qint64(1) << 40}) {
        // Making the file again empties it first, so the lines appended above are gone and the
        // length is exactly size.
        if (!SparseFile(huge, size))
            continue;
        LineList list;
        const Summary s = Timed(options.Quick ? 1 : 5, [&] { loadLines(list, FilePlace::of(huge)); });
        report.AddGoal(kStoreWaitsPart,
                       size == kMaxLoadBytes ? QStringLiteral("loadLines at the size limit (sparse)")
                                             : QStringLiteral("loadLines, 1 TB sparse (refused)"),
                       Figure(s), s.Max, 2000.0, QStringLiteral("≤ 2 s"));
    }
}

}  // namespace bench
