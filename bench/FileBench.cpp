// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The file work: appending a history line to logs of growing size, saving
// the settings, and the start-up file work in a writable and a read-only
// folder (the game window's creation does all of it).

#include "Report.h"

#include "files/LineList.h"
#include "files/TextFileStore.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "settings/GameFiles.h"
#include "settings/SettingsFile.h"

#include "SettingsFileText.h"
#include "TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace bench {
namespace {

// Longer than the store's pause after its own last release, so a spaced
// call measures the work alone.
constexpr unsigned long kSpacingMs = 20;

QByteArray HistoryOfSize(qint64 bytes)
{
    const QByteArray player = encodeCp1251(u"Игрок :> 15.12.2025 20:47:00\r\n");
    const QByteArray defeat = encodeCp1251(u"   Поражение! 3 полоса сверху.\r\n");
    QByteArray text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += (text.size() / 64) % 2 ? defeat : player;
    return text;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A log of the given size that takes little disk: real lines at both ends and
// a hole between. An append reads none of it, so only its size and its last
// line end count.
bool WriteSparseLog(const QString &path, qint64 bytes)
{
    const QByteArray end = HistoryOfSize(64 << 10);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(end) == end.size() && file.resize(bytes - end.size())
        && file.seek(bytes - end.size()) && file.write(end) == end.size();
}

QString SizeText(qint64 bytes)
{
    if (bytes >= 1 << 30)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    if (bytes >= 1 << 20)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(bytes >> 10);
}

template<typename Work>
Summary Time(int reps, bool spaced, Work work)
{
    std::vector<double> samples;
    for (int i = 0; i < reps; ++i) {
        if (spaced)
            QThread::msleep(kSpacingMs);
        const auto start = Clock::now();
        work();
        samples.push_back(MsSince(start));
    }
    return Summarize(samples);
}

}  // namespace

void RunFiles(const Options &options, Report &report)
{
    const QString part = QStringLiteral("5 files");
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("История.txt"));
    const QString line = QStringLiteral("   Поражение! 3 полоса сверху.");

    for (const qint64 size : {qint64(10) << 10, qint64(1) << 20, qint64(100) << 20, qint64(1) << 30}) {
        if (!(size <= (1 << 20) ? WriteFile(log, HistoryOfSize(size)) : WriteSparseLog(log, size))) {
            report.Fail(part, QStringLiteral("appendLine"), QStringLiteral("could not write a test log"));
            return;
        }
        const qint64 before = QFileInfo(log).size();
        const int reps = options.Quick ? 2 : 30;
        const Summary s = Time(reps, true, [&] { appendLine(FilePlace::of(log), line); });
        if (QFileInfo(log).size() != before + reps * (line.size() + 2)) {
            report.Fail(part, QStringLiteral("appendLine"), QStringLiteral("the log did not grow by the lines"));
            return;
        }
        const QString measure = QStringLiteral("appendLine, %1 log%2")
                                    .arg(SizeText(size), size > (1 << 20) ? QStringLiteral(" (sparse)") : QString());
        const QString figure = QStringLiteral("median %1, p99 %2 ms").arg(Ms(s.Median, 2), Ms(s.P99, 2));
        if (size >= 1 << 20)
            report.AddGoal(part, measure, figure, s.Median, 5.0, QStringLiteral("≤ 5 ms"));
        else
            report.Add(part, measure, figure);
    }

    // The same calls with no pause in between, as a settings change (a save
    // and a history line) or the start-up (load, save, create) makes them.
    WriteFile(log, HistoryOfSize(1 << 20));
    QThread::msleep(kSpacingMs);
    const Summary b2b = Time(options.Quick ? 2 : 30, false, [&] { appendLine(FilePlace::of(log), line); });
    report.Add(part, QStringLiteral("appendLine, 1 MB log, back to back"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(b2b.Median, 2), Ms(b2b.P99, 2)));

    LineList settings;
    settings.setText(settingsFileText("4", "200"));
    const QString ini = dir.filePath(QStringLiteral("Программа.ini"));
    bool saved = true;
    const Summary save
        = Time(options.Quick ? 2 : 50, true, [&] { saved = saveLines(settings, FilePlace::of(ini)) && saved; });
    const Summary saveB2b
        = Time(options.Quick ? 2 : 50, false, [&] { saved = saveLines(settings, FilePlace::of(ini)) && saved; });
    if (!saved) {
        report.Fail(part, QStringLiteral("saveLines"), QStringLiteral("the settings were not saved"));
        return;
    }
    report.Add(part, QStringLiteral("saveLines, five settings lines"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(save.Median, 2), Ms(save.P99, 2)));
    report.Add(part, QStringLiteral("saveLines, five settings lines, back to back"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(saveB2b.Median, 2), Ms(saveB2b.P99, 2)));
    QDir::setCurrent(QStringLiteral("/"));

    // The start-up file work: creating the game window in an empty folder
    // loads, rebuilds and saves the settings and creates the history log.
    // Both folders are tmpfs, so only writable against read-only differs.
    const int reps = options.Quick ? 2 : 30;
    RandomSource random(7);
    auto startUps = [&](const QString &folder, bool wipe) {
        return Time(reps, true, [&] {
            SettingsFile settings;
            rebuildSettingsFile(settings, folder, QStringLiteral("Мигунок"));
            createFileIfMissing(FilePlace {folder, kHistoryFileName});
            QDir::setCurrent(QStringLiteral("/"));
            if (wipe) {
                QFile::remove(folder + QStringLiteral("/Программа.ini"));
                QFile::remove(folder + QStringLiteral("/История.txt"));
            }
        });
    };
    QTemporaryDir writableDir, readOnlyDir;
    TmpfsMount writable(writableDir.path(), "size=1m");
    TmpfsMount readOnly(readOnlyDir.path(), "size=1m");
    if (!writable.Mounted() || !readOnly.Mounted() || !readOnly.RemountReadOnly()) {
        report.Skip(part, QStringLiteral("read-only start-up: cannot mount a tmpfs here (needs root)"));
        return;
    }
    const Summary w = startUps(writableDir.path(), true);
    const Summary r = startUps(readOnlyDir.path(), false);

    // Both files 1 TB sparse files: neither is read whole, the log not at all.
    QTemporaryDir hugeDir;
    bool sparse = true;
    for (const QString &name : {QStringLiteral("Программа.ini"), QStringLiteral("История.txt")}) {
        QFile file(hugeDir.filePath(name));
        sparse = file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 40) && sparse;
    }
    if (sparse) {
        const Summary huge = startUps(hugeDir.path(), false);
        report.AddGoal(part, QStringLiteral("game window created, both files 1 TB sparse"),
                       QStringLiteral("median %1, p99 %2 ms").arg(Ms(huge.Median, 2), Ms(huge.P99, 2)), huge.Median,
                       w.Median + 100.0, QStringLiteral("≤ writable + 100 ms"));
    } else {
        report.Skip(part, QStringLiteral("1 TB start-up: this file system holds no 1 TB sparse file"));
    }
    if (!QDir(readOnlyDir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)) {
        report.Fail(part, QStringLiteral("read-only start-up"),
                    QStringLiteral("a file appeared in the read-only folder"));
        return;
    }
    report.Add(part, QStringLiteral("game window created (all start-up file work), writable tmpfs"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(w.Median, 2), Ms(w.P99, 2)));
    report.Add(part, QStringLiteral("game window created, read-only tmpfs"),
               QStringLiteral("median %1, p99 %2 ms").arg(Ms(r.Median, 2), Ms(r.P99, 2)));
    report.AddGoal(part, QStringLiteral("read-only minus writable (in-process)"),
                   QStringLiteral("%1 ms").arg(Ms(r.Median - w.Median, 2)), r.Median - w.Median, 100.0,
                   QStringLiteral("≤ 100 ms"));
}

}  // namespace bench
