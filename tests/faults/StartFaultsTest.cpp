// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game window started on a folder whose settings file or history log is
// something other than a plain file, or holds hand-edited values: it must come
// up at once, play a game with values it can run with, and leave alone every
// entry it has no business rewriting.

#include "files/LineList.h"
#include "platform/RandomSource.h"

#include "FaultsSupport.h"
#include "SettingsFileText.h"
#include "StartedFiles.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using faults::Describe;

const QString kIni = QStringLiteral("Программа.ini");
const QString kLog = QStringLiteral("История.txt");

QByteArray Cp(const char16_t *text)
{
    return encodeCp1251(QString::fromUtf16(text));
}

struct Folders
{
    QString app;      // the executable's folder
    QString outside;  // where symlinks point
};

void Write(const QString &path, const QByteArray &bytes, int mode = 0644)
{
    TempDir::WriteBytes(path, bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

void Link(const QString &target, const QString &path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

void Fifo(const QString &path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

void Sparse(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size)) << "this file system holds no sparse file of " << size << " bytes";
}

enum class After { Kept, Written };

struct FaultRow
{
    std::string name;
    std::function<void(const Folders &)> setup;
    qint32 lanes = 4;
    qint32 interval = 200;
    After ini = After::Written;
    QString iniName = kIni;  // the entry the settings go to
    QString countText = QStringLiteral("4");
    QString intervalText = QStringLiteral("200");
    After log = After::Written;
    QString logName = kLog;
    QStringList logBefore = {};          // lines an existing log keeps
    QStringList entries = {kIni, kLog};  // the folder afterwards
};

// A settings file holding just the given value texts.
FaultRow ValueRow(const char *name, const QString &count, const QString &interval, qint32 lanes, qint32 delay)
{
    FaultRow row;
    row.name = name;
    row.setup = [=](const Folders &f) {
        Write(f.app + u'/' + kIni,
              encodeCp1251(QStringLiteral("count=") + count + QStringLiteral("\r\ninterval=") + interval
                           + QStringLiteral("\r\n")));
    };
    row.lanes = lanes;
    row.interval = delay;
    row.countText = count;
    row.intervalText = interval;
    return row;
}

// What may stand where the settings file or the history log should be,
// other than a plain file the game may write: each kind is tried in each
// of the two places.
struct EntryKind
{
    const char *name;
    // Puts the entry at path; a file there holds bytes, and links point into
    // the folder outside.
    void (*make)(const QString &path, const QString &outside, const QByteArray &bytes);
    bool valuesRead;  // the game still plays with the values it holds
};

const EntryKind kEntryKinds[] = {
    {"a directory", [](const QString &path, const QString &, const QByteArray &) { ASSERT_TRUE(QDir().mkdir(path)); },
     false},
    {"a FIFO", [](const QString &path, const QString &, const QByteArray &) { Fifo(path); }, false},
    {"a symlink to a file",
     [](const QString &path, const QString &outside, const QByteArray &bytes) {
         const QString target = outside + QStringLiteral("/real-") + QFileInfo(path).fileName();
         Write(target, bytes);
         Link(target, path);
     },
     false},
    {"a dangling symlink",
     [](const QString &path, const QString &outside, const QByteArray &) {
         Link(outside + QStringLiteral("/none-") + QFileInfo(path).fileName(), path);
     },
     false},
    {"a symlink to a directory",
     [](const QString &path, const QString &outside, const QByteArray &) { Link(outside, path); }, false},
    {"read-only", [](const QString &path, const QString &, const QByteArray &bytes) { Write(path, bytes, 0444); },
     true},
};

// Permission bits do not stop root: this kind needs an ordinary user.
const EntryKind kUnreadable {
    "unreadable", [](const QString &path, const QString &, const QByteArray &bytes) { Write(path, bytes, 0); }, false};

// The settings file, then the history log, as the entry of the kind; the
// game leaves either alone and plays on.
std::vector<FaultRow> KindRows(const EntryKind &kind)
{
    return {
        {.name = std::string("settings file is ") + kind.name,
         .setup = [kind](const Folders &f) { kind.make(f.app + u'/' + kIni, f.outside, "count=7\r\ninterval=50\r\n"); },
         .lanes = kind.valuesRead ? 7 : 4,
         .interval = kind.valuesRead ? 50 : 200,
         .ini = After::Kept},
        {.name = std::string("history log is ") + kind.name,
         .setup = [kind](const Folders &f) { kind.make(f.app + u'/' + kLog, f.outside, "old\r\n"); },
         .log = After::Kept}};
}

std::vector<FaultRow> Rows()
{
    std::vector<FaultRow> rows;
    auto add = [&](FaultRow row) { rows.push_back(std::move(row)); };
    auto iniAt = [](const Folders &f) { return f.app + u'/' + kIni; };
    auto logAt = [](const Folders &f) { return f.app + u'/' + kLog; };

    add({.name = "nothing there yet", .setup = [](const Folders &) {}});
    for (const EntryKind &kind : kEntryKinds)
        for (FaultRow &row : KindRows(kind))
            add(std::move(row));

    add({.name = "settings file spelled in small letters",
         .setup = [&](const Folders &f) { Write(f.app + QStringLiteral("/программа.ini"), "count=6\ninterval=300\n"); },
         .lanes = 6,
         .interval = 300,
         .iniName = QStringLiteral("программа.ini"),
         .countText = "6",
         .intervalText = "300",
         .entries = {kLog, QStringLiteral("программа.ini")}});
    add({.name = "settings file is binary junk with NUL bytes",
         .setup =
             [&](const Folders &f) {
                 Write(iniAt(f),
                       QByteArray("count=5\r\n\xff\xfe\x01", 12) + QByteArray("\0interval=9\r\n\x80\x98", 15));
             },
         .lanes = 5,
         .countText = "5"});
    add({.name = "settings file with LF line ends",
         .setup = [&](const Folders &f) { Write(iniAt(f), Cp(u"; комментарий\ncount=8\ninterval=120\n")); },
         .lanes = 8,
         .interval = 120,
         .countText = "8",
         .intervalText = "120"});
    add({.name = "settings file with lone CR line ends",
         .setup = [&](const Folders &f) { Write(iniAt(f), "count=3\rinterval=0\r"); },
         .lanes = 3,
         .interval = 0,
         .countText = "3",
         .intervalText = "0"});

    // Hand-edited values: the text is kept, the game runs with what it can use.
    add(ValueRow("count=0", "0", "200", 4, 200));
    add(ValueRow("count=-3", "-3", "200", 4, 200));
    add(ValueRow("count=257", "257", "200", 4, 200));
    add(ValueRow("count=4294967299 (low 32 bits are 3)", "4294967299", "200", 3, 200));
    add(ValueRow("count beyond 64 bits", "99999999999999999999", "200", 4, 200));
    add(ValueRow("count empty", "", "200", 4, 200));
    add(ValueRow("count=abc", "abc", "200", 4, 200));
    add(ValueRow("count= 7 мс", QStringLiteral(" 7 мс"), "200", 7, 200));
    add(ValueRow("interval=-1", "4", "-1", 4, 200));
    add(ValueRow("interval=5", "4", "5", 4, 5));
    add(ValueRow("interval=999999999999 (negative in 32 bits)", "4", "999999999999", 4, 200));
    add(ValueRow("interval=0", "4", "0", 4, 0));

    add({.name = "history log spelled in small letters",
         .setup =
             [&](const Folders &f) {
                 Write(f.app + QStringLiteral("/история.txt"), Cp(u"Старый :> 01.01.2020 10:00:00\r\n"));
             },
         .logName = QStringLiteral("история.txt"),
         .logBefore = {QStringLiteral("Старый :> 01.01.2020 10:00:00")},
         .entries = {kIni, QStringLiteral("история.txt")}});
    // The log is only added to: every old byte stays, those after a NUL too.
    add({.name = "history log is binary junk with NUL bytes",
         .setup = [&](const Folders &f) { Write(logAt(f), QByteArray("first\r\nsecond\0junk\xff\r\nmore", 25)); },
         .logBefore = {"first", "second"}});
    add({.name = "history log whose last line has no line end",
         .setup = [&](const Folders &f) { Write(logAt(f), Cp(u"один\r\nдва")); },
         .logBefore = {QStringLiteral("один"), QStringLiteral("два")}});
    add({.name = "history log with LF and lone CR line ends",
         .setup = [&](const Folders &f) { Write(logAt(f), Cp(u"один\nдва\rтри")); },
         .logBefore = {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}});

    // 1 TB sparse files: never read whole. The settings file is too large to
    // read, so the run uses the defaults and leaves it alone; the log gets
    // its lines at its end.
    add({.name = "settings file is a 1 TB sparse file",
         .setup = [&](const Folders &f) { Sparse(iniAt(f), qint64(1) << 40); },
         .ini = After::Kept});
    add({.name = "history log is a 1 TB sparse file",
         .setup = [&](const Folders &f) { Sparse(logAt(f), qint64(1) << 40); }});
    // Far over the settings file's caps, in bytes and in lines: played with
    // the defaults and left alone, as any file too large to read.
    add({.name = "settings file is 60 MB of line feeds",
         .setup = [&](const Folders &f) { Write(iniAt(f), QByteArray(60 << 20, '\n')); },
         .ini = After::Kept});
    add({.name = "settings file holds its values and then one line too many",
         .setup = [&](const Folders &f) { Write(iniAt(f), "count=9\r\ninterval=30\r\n" + QByteArray(63, '\n')); },
         .ini = After::Kept});
    return rows;
}

// The log's first `size` bytes: whole, or for a huge file its two ends.
QByteArray Prefix(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (size <= 128 << 10)
        return file.read(size);
    const auto [head, tail] = faults::HugeFileEnds(file, size);
    return head + tail;
}

// The log holds its old bytes unchanged, then (when they did not end with
// CR LF) CR LF, then the player, victory and defeat lines, each with CR LF.
void CheckLog(const FaultRow &row, const QString &path, qint64 oldSize, const QByteArray &oldPrefix, int lanes)
{
    EXPECT_EQ(Prefix(path, oldSize), oldPrefix) << "the log's old bytes changed";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_LE(file.size() - oldSize, 4096) << "the log grew by more than three lines";
    ASSERT_TRUE(file.seek(oldSize));
    QByteArray added = file.readAll();
    if (oldSize > 0 && !oldPrefix.endsWith("\r\n")) {
        ASSERT_TRUE(added.startsWith("\r\n")) << "the new lines do not start on a line of their own";
        added.remove(0, 2);
    }
    LineList lines;
    lines.setText(decodeCp1251(added));
    EXPECT_EQ(added, encodeCp1251(lines.text())) << "a new line does not end with CR LF";
    const QStringList expectedTail
        = {QStringLiteral("   Победа!"), QStringLiteral("   Поражение! %1 полоса сверху.").arg(lanes)};
    ASSERT_EQ(lines.count(), 3) << decodeCp1251(added).toStdString();
    EXPECT_TRUE(faults::IsPlayerLine(lines.at(0), QStringLiteral("Тест")));
    EXPECT_EQ(lines.lines().mid(1), expectedTail);
    if (oldSize <= 2 * (64 << 10)) {
        LineList kept;
        kept.setText(decodeCp1251(oldPrefix));
        EXPECT_EQ(kept.lines(), row.logBefore);
    }
}

// The entries of a folder with their descriptions.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> result;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        result.insert(name, Describe(folder + u'/' + name));
    return result;
}

void RunRow(const FaultRow &row)
{
    SCOPED_TRACE(row.name);
    TempDir root;
    const Folders f {root.File(QStringLiteral("Игра")), root.File(QStringLiteral("снаружи"))};
    ASSERT_TRUE(QDir().mkdir(f.app) && QDir().mkdir(f.outside));
    row.setup(f);
    const QByteArray iniBefore = Describe(f.app + u'/' + row.iniName);
    const QByteArray logBefore = Describe(f.app + u'/' + row.logName);
    // Only a log that is a regular file is looked into: opening a FIFO waits.
    const QFileInfo logInfo(f.app + u'/' + row.logName);
    const bool logIsFile = logInfo.isFile() && !logInfo.isSymLink();
    const qint64 logSize = logIsFile ? logInfo.size() : 0;
    const QByteArray logPrefix = logIsFile ? Prefix(logInfo.filePath(), logSize) : QByteArray();
    const auto outsideBefore = Snapshot(f.outside);

    RandomSource random(11);
    StartedFiles files(f.app);
    GameWindow window(files.files, files.start.values, random);
    EXPECT_EQ(window.game().laneCount(), row.lanes);
    EXPECT_EQ(window.game().baseInterval(), row.interval);

    faults::EnterName(window, [](MaskEdit *edit) { dialog_driver::TypeText(edit, QStringLiteral("тест")); });
    EXPECT_EQ(window.game().playerName(), QStringLiteral("Тест"));
    faults::WinThenLose(window.game());
    files.Flush();

    if (row.ini == After::Kept)
        EXPECT_EQ(Describe(f.app + u'/' + row.iniName), iniBefore);
    else
        EXPECT_EQ(TempDir::ReadBytes(f.app + u'/' + row.iniName), settingsFileBytes(row.countText, row.intervalText));
    if (row.log == After::Kept)
        EXPECT_EQ(Describe(f.app + u'/' + row.logName), logBefore);
    else
        CheckLog(row, f.app + u'/' + row.logName, logSize, logPrefix, std::clamp(row.lanes, 1, 256));
    EXPECT_EQ(Snapshot(f.outside), outsideBefore) << "something outside the folder changed";
    QStringList expected = row.entries;
    expected.sort();
    EXPECT_EQ(QDir(f.app).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST(StartFaults, EveryRowStartsPlaysAndLeavesForeignEntriesAlone)
{
    for (const FaultRow &row : Rows())
        RunRow(row);
}

// The truly unreadable needs an ordinary user; the end-to-end fault script
// runs it as one.
TEST(StartFaults, UnreadableFilesKeepTheirBytes)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads mode 000 files; tests/faults/start_faults.sh covers "
                        "this as an unprivileged user";
    for (const FaultRow &row : KindRows(kUnreadable))
        RunRow(row);
    FaultRow both;
    both.name = "unreadable settings file and history log";
    both.setup = [](const Folders &f) {
        Write(f.app + u'/' + kIni, "count=5\r\ninterval=20\r\n", 0);
        Write(f.app + u'/' + kLog, "old\r\n", 0);
    };
    both.ini = After::Kept;
    both.log = After::Kept;
    RunRow(both);
}

}  // namespace
