// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the store keeps and clears around a file: the owner, group and mode of
// a file it rewrites, what becomes of hard links, the temporary files a
// killed writer left, and what it says about a failure.

#include "files/LockedFolder.h"
#include "files/TextFileStore.h"
#include "settings/GameFiles.h"

#include "FuseMount.h"
#include "StoreTestHelpers.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the store on real files and checks what surrounds the content: ownership and mode, hard
// links, leftover temporary files, log messages and a file system with fewer features. Each test
// builds its own folder, calls the store's public functions, then reads the disk back directly
// instead of relying on the returned result alone. Leftovers are made to look old by setting their
// times back, so no test has to wait. The logging test changes the process-wide message handler
// and filter rules, and has to put both back before it ends.
void Age(const QString &path, time_t seconds)
{
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    // Without AT_SYMLINK_NOFOLLOW the time would go to the link's target, the log itself, and the
    // symlink would stay new; it would then be kept for its age and not for being a symlink.
    ASSERT_EQ(::utimensat(AT_FDCWD, Encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

TEST(SaveLines, RootKeepsAnotherUsersOwnerGroupAndMode)
{
    // Without root the chown below would fail, so the test is skipped instead of failing.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    constexpr uid_t kNobody = 65534;
    struct Case
    {
        const char *what;
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };
    const Case cases[] = {
        {"nobody's 0640 file", kNobody, kNobody, 0640},
        {"root's file in nobody's group", 0, kNobody, 0660},
        {"nobody's file with odd bits", kNobody, 0, 0606},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const QString path = dir.File(QStringLiteral("Программа.ini"));
        TempDir::WriteBytes(path, "old\r\n");
        ASSERT_EQ(::chown(Encoded(path).constData(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(Encoded(path).constData(), c.mode), 0);
        // The inode number tells a replaced file from one rewritten in place. A replacement made
        // by root would belong to root unless the store passes the old owner on, which is what the
        // cases check.
        const ino_t before = Lstat(path).st_ino;

        EXPECT_TRUE(saveLines(Lines({"new"}), FilePlace::of(path))) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(path), "new\r\n") << c.what;
        const struct stat after = Lstat(path);
        ASSERT_TRUE(S_ISREG(after.st_mode)) << c.what << ": no file there";
        EXPECT_NE(after.st_ino, before) << c.what << ": not replaced by a new file";
        EXPECT_EQ(after.st_uid, c.uid) << c.what;
        EXPECT_EQ(after.st_gid, c.gid) << c.what;
        // The mask drops the file type bits, which st_mode holds beside the permissions.
        EXPECT_EQ(after.st_mode & 07777, c.mode) << c.what;
        EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("Программа.ini")})) << c.what;
    }
}

TEST(SaveLines, RewriteLeavesOtherHardLinksWithTheOldContent)
{
    // The new file takes the name; another name of the old file still shows
    // the old content, while the log, only appended to, stays one file.
    TempDir dir;
    const QString ini = dir.File("settings.ini");
    const QString log = dir.File("log.txt");
    TempDir::WriteBytes(ini, "old\r\n");
    TempDir::WriteBytes(log, "old\r\n");
    ASSERT_EQ(::link(Encoded(ini).constData(), Encoded(dir.File("ini-link")).constData()), 0);
    ASSERT_EQ(::link(Encoded(log).constData(), Encoded(dir.File("log-link")).constData()), 0);
    EXPECT_TRUE(saveLines(Lines({"new"}), FilePlace::of(ini)));
    EXPECT_TRUE(appendLine(FilePlace::of(log), "new"));
    EXPECT_EQ(TempDir::ReadBytes(ini), "new\r\n");
    EXPECT_EQ(TempDir::ReadBytes(dir.File("ini-link")), "old\r\n");
    EXPECT_EQ(TempDir::ReadBytes(dir.File("log-link")), "old\r\nnew\r\n");
}

// Each case puts one entry beside an existing log and then opens the way for the store to clear
// it. Only a regular file with the store's own name pattern for this log, in either letter case,
// may go, and only once it is old: 120 seconds is enough, 10 is not, since a writer may still be
// using it.
TEST(StaleTemporaries, OnlyTheStoresOwnOldRegularFilesGo)
{
    const QString name = QStringLiteral("История.txt");
    struct Case
    {
        const char *what;
        QString entry;
        enum { File, Symlink, Directory } kind;
        time_t age;
        bool removed;
    };
    const QString own = temporaryNameFor(name);
    const Case cases[] = {
        {"own temporary file, two minutes old", own, Case::File, 120, true},
        {"own temporary file in another case", temporaryNameFor(QStringLiteral("ИСТОРИЯ.TXT")), Case::File, 120, true},
        {"own temporary file, ten seconds old", own, Case::File, 10, false},
        {"symlink named like one", own, Case::Symlink, 120, false},
        {"directory named like one", own, Case::Directory, 120, false},
        {"another file's temporary file", temporaryNameFor(QStringLiteral("other.txt")), Case::File, 120, false},
        {"a player's backup", name + QStringLiteral(".backup"), Case::File, 120, false},
        {"a name of the old pattern", name + QStringLiteral(".Ab3xZ9"), Case::File, 120, false},
        {"seven random characters", QStringLiteral(".История.txt.Ab3xZ9q.tmp"), Case::File, 120, false},
    };
    for (const Case &c : cases) {
        TempDir dir;
        TempDir::WriteBytes(dir.File(name), "old\r\n");
        const QString path = dir.File(c.entry);
        if (c.kind == Case::File)
            TempDir::WriteBytes(path, "left\r\n");
        else if (c.kind == Case::Symlink)
            ASSERT_EQ(::symlink(Encoded(dir.File(name)).constData(), Encoded(path).constData()), 0);
        else
            ASSERT_TRUE(QDir().mkdir(path));
        // The age is set last, because writing the entry would make its times current again.
        Age(path, c.age);

        EXPECT_TRUE(createFileIfMissing(FilePlace {dir.Path(), kHistoryFileName})) << c.what;
        // exists() follows symlinks and is false for a dangling one, so isSymLink() is asked too
        // before the entry counts as gone.
        EXPECT_EQ(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), c.removed) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(dir.File(name)), "old\r\n") << c.what;
    }
}

namespace {

// Kept outside the handler because Qt takes a plain function pointer, which cannot carry a list of
// its own.
QStringList captured;

void Capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Messages of other categories are dropped, so Qt's own warnings cannot upset the count.
    if (QByteArrayView(context.category) == "migunok.files")
        captured << message;
}

}  // namespace

TEST(FilesLogging, QuietUntilEnabledThenSaysWhichFileAndWhy)
{
    TempDir dir;
    const QString path = dir.File("ro.txt");
    TempDir::WriteBytes(path, "old\r\n");
    ::chmod(Encoded(path).constData(), 0444);

    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    appendLine(FilePlace::of(path), "x");
    // Copied before the rule is switched on, since the next append adds to the same list.
    const QStringList byDefault = captured;
    QLoggingCategory::setFilterRules(QStringLiteral("migunok.files.info=true"));
    appendLine(FilePlace::of(path), "x");
    EXPECT_TRUE(appendLine(FilePlace::of(dir.File("fine.txt")), "x"));
    // The rules and the handler belong to the whole process; left in place, they would reach the
    // tests that run later.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    EXPECT_TRUE(byDefault.isEmpty()) << byDefault.join(u'\n').toStdString();
    // Exactly one message from three appends: the first came before the rule, the second failed
    // with it on, and the successful one to fine.txt says nothing.
    ASSERT_EQ(captured.size(), 1) << captured.join(u'\n').toStdString();
    EXPECT_TRUE(captured[0].contains(path)) << captured[0].toStdString();
    EXPECT_TRUE(captured[0].contains(QStringLiteral("ReadOnlyFile"))) << captured[0].toStdString();
}

// A file system with no unnamed temporary files and no rename flags (FUSE,
// NFS): the settings file is still made, replaced and read, the log made and
// appended to, and no temporary file is left.
TEST_F(FuseTest, TheFilesAreMadeAndReplacedWithoutRenameFlags)
{
    const FilePlace settings {folder, kSettingsFileName};
    const FilePlace log {folder, kHistoryFileName};
    LineList lines;
    lines.append(QStringLiteral("count=7"));
    // The second saveLines call runs only if the first failed, as gtest evaluates the streamed
    // text only then.
    ASSERT_TRUE(saveLines(lines, settings)) << fileErrorName(saveLines(lines, settings).error());
    lines.append(QStringLiteral("interval=50"));
    // The first save had no file to replace; this one does, so both ways of putting a file in
    // place are tried.
    const FileResult replaced = saveLines(lines, settings);
    EXPECT_TRUE(replaced) << fileErrorName(replaced.error()) << " " << replaced.errorString().toStdString();
    EXPECT_TRUE(createFileIfMissing(log));
    EXPECT_TRUE(appendLine(log, victoryLine()));

    EXPECT_EQ(TempDir::ReadBytes(settings.path()), "count=7\r\ninterval=50\r\n");
    EXPECT_EQ(TempDir::ReadBytes(log.path()), "   \xCF\xEE\xE1\xE5\xE4\xE0!\r\n");
    LineList read;
    EXPECT_TRUE(loadLines(read, settings));
    EXPECT_EQ(read.text(), lines.text());
    // The folder behind the mount is listed, hidden entries included, because temporary names
    // begin with a dot and a plain listing would miss them.
    EXPECT_EQ(
        QDir(backing).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({kHistoryFileName, kSettingsFileName}));
}
