#include "files/TextFileStore.h"

#include "TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

LineList Lines(const QStringList &lines)
{
    LineList list;
    for (const QString &line : lines)
        list.append(line);
    return list;
}

mode_t ModeOf(const QString &path)
{
    struct stat info
    { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Holds the folder lock the way another copy of the program would.
class HeldLock
{
public:
    HeldLock(const QString &folder, int operation)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0);
    }
    ~HeldLock() { Release(); }
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

TEST(LoadLines, BytesToLines)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"LF and no final end", "a\nb", {"a", "b"}},
        {"LF CR", "a\n\rb", {"a", "", "b"}},
        {"CR LF", "a\r\n", {"a"}},
        {"CR LF twice", "a\r\n\r\n", {"a", ""}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"Windows-1251", "\xCF\xEE\xE1\xE5\xE4\xE0!\r\n\xA8", {QStringLiteral("Победа!"), QStringLiteral("Ё")}},
        {"NUL skips the rest of its piece", QByteArray("a\nb\0c\nd", 7), {"a", "b"}},
    };
    for (const Case &c : cases) {
        TempDir dir;
        TempDir::WriteBytes(dir.File("f.txt"), c.bytes);
        LineList list = Lines({"stale"});
        EXPECT_TRUE(LoadLines(list, dir.File("f.txt"))) << c.what;
        EXPECT_EQ(list.lines(), c.lines) << c.what;
    }
}

TEST(LoadLines, NulCutsOnlyItsOwnPiece)
{
    // A NUL in the first 61440-byte piece drops the rest of that piece; the
    // next piece follows directly, with no line break between.
    QByteArray first(61440, 'z');
    first.replace(0, 4, QByteArray("ab\0q", 4));
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), first + "cd\r\ne");
    LineList list;
    ASSERT_TRUE(LoadLines(list, dir.File("f.txt")));
    EXPECT_EQ(list.lines(), QStringList({"abcd", "e"}));
}

TEST(LoadLines, MissingOrNotAFile)
{
    TempDir dir;
    LineList list = Lines({"stale"});
    EXPECT_FALSE(LoadLines(list, dir.File("none.txt")));
    EXPECT_EQ(list.count(), 0);

    QDir().mkdir(dir.File("folder.txt"));
    list = Lines({"stale"});
    EXPECT_FALSE(LoadLines(list, dir.File("folder.txt")));
    EXPECT_EQ(list.count(), 0);

    // A FIFO must not hang the reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.File("pipe.txt")).constData(), 0644), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(LoadLines(list, dir.File("pipe.txt")));
    EXPECT_LT(clock.elapsed(), 100);

    EXPECT_FALSE(LoadLines(list, dir.File("no-folder/none.txt")));
}

TEST(SaveLines, WritesCrLfAfterEveryLine)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty list", {}, ""},
        {"one empty line", {""}, "\r\n"},
        {"lines", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"Cyrillic",
         {QStringLiteral("[Программа: Мигунок]")},
         "[\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0: \xCC\xE8\xE3\xF3\xED\xEE\xEA]\r\n"},
        {"unmappable", {QStringLiteral("Ωx")}, "?x\r\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        TempDir::WriteBytes(dir.File("f.txt"), "old content that is longer\r\n");
        EXPECT_TRUE(SaveLines(Lines(c.lines), dir.File("f.txt"))) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), c.bytes) << c.what;
        EXPECT_EQ(dir.Entries(), QStringList({"f.txt"})) << c.what;
    }
}

TEST(SaveLines, LargeListRoundTrips)
{
    LineList list;
    for (int i = 0; i < 20000; ++i)
        list.append(QStringLiteral("строка %1").arg(i));
    TempDir dir;
    ASSERT_TRUE(SaveLines(list, dir.File("big.txt")));
    EXPECT_GT(TempDir::ReadBytes(dir.File("big.txt")).size(), 3 * 61440);
    LineList back;
    ASSERT_TRUE(LoadLines(back, dir.File("big.txt")));
    EXPECT_EQ(back, list);
}

TEST(SaveLines, KeepsPermissionBitsAndSpelling)
{
    TempDir dir;
    const QString lower = dir.File(QStringLiteral("программа.ini"));
    TempDir::WriteBytes(lower, "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(lower).constData(), 0640), 0);
    EXPECT_TRUE(SaveLines(Lines({"new"}), dir.File(QStringLiteral("Программа.ini"))));
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("программа.ini")}));
    EXPECT_EQ(TempDir::ReadBytes(lower), "new\r\n");
    EXPECT_EQ(ModeOf(lower), 0640u);
}

TEST(SaveLines, NeverReplacesWhatIsNotAWritableFile)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("target.txt"), "target\r\n");

    TempDir::WriteBytes(dir.File("ro.txt"), "read-only\r\n");
    ::chmod(QFile::encodeName(dir.File("ro.txt")).constData(), 0444);
    EXPECT_FALSE(SaveLines(Lines({"new"}), dir.File("ro.txt")));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("ro.txt")), "read-only\r\n");
    AppendLine(dir.File("ro.txt"), "new");
    EXPECT_EQ(TempDir::ReadBytes(dir.File("ro.txt")), "read-only\r\n");

    ::symlink("target.txt", QFile::encodeName(dir.File("link.txt")).constData());
    EXPECT_FALSE(SaveLines(Lines({"new"}), dir.File("link.txt")));
    AppendLine(dir.File("link.txt"), "new");
    CreateFileIfMissing(dir.File("LINK.txt"));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("target.txt")), "target\r\n");
    EXPECT_EQ(QFileInfo(dir.File("link.txt")).isSymLink(), true);

    QDir().mkdir(dir.File("folder.txt"));
    EXPECT_FALSE(SaveLines(Lines({"new"}), dir.File("folder.txt")));
    AppendLine(dir.File("Folder.txt"), "new");

    EXPECT_EQ(dir.Entries(), QStringList({"folder.txt", "link.txt", "ro.txt", "target.txt"}));
}

TEST(SaveLines, MissingFolderFailsAtOnce)
{
    TempDir dir;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SaveLines(Lines({"a"}), dir.File("none/f.txt")));
    AppendLine(dir.File("none/f.txt"), "a");
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(dir.Entries().isEmpty());
}

TEST(AppendLine, RewritesWithCrLf)
{
    struct Case
    {
        const char *what;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"LF and no final end", "a\nb", "a\r\nb\r\nc\r\n"},
        {"empty file", "", "c\r\n"},
        {"lone CR ends", "a\rb\r", "a\r\nb\r\nc\r\n"},
        {"LF CR", "a\n\rb", "a\r\n\r\nb\r\nc\r\n"},
        {"NUL", QByteArray("a\r\nb\0junk", 9), "a\r\nb\r\nc\r\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        TempDir::WriteBytes(dir.File("log.txt"), c.before);
        AppendLine(dir.File("log.txt"), "c");
        EXPECT_EQ(TempDir::ReadBytes(dir.File("log.txt")), c.after) << c.what;
    }
}

TEST(AppendLine, MissingFileGetsJustTheLine)
{
    TempDir dir;
    AppendLine(dir.File(QStringLiteral("История.txt")), QStringLiteral("   Победа!"));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(QStringLiteral("История.txt"))), "   \xCF\xEE\xE1\xE5\xE4\xE0!\r\n");

    // Another spelling of the same name adds to that file.
    AppendLine(dir.File(QStringLiteral("ИСТОРИЯ.TXT")), "x");
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("История.txt")}));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(QStringLiteral("История.txt"))), "   \xCF\xEE\xE1\xE5\xE4\xE0!\r\nx\r\n");
}

TEST(CreateFileIfMissing, NeverEmptiesAFile)
{
    TempDir dir;
    CreateFileIfMissing(dir.File("new.txt"));
    EXPECT_TRUE(QFileInfo::exists(dir.File("new.txt")));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("new.txt")), "");

    TempDir::WriteBytes(dir.File("Old.txt"), "keep\r\n");
    ::chmod(QFile::encodeName(dir.File("Old.txt")).constData(), 0000);
    CreateFileIfMissing(dir.File("OLD.TXT"));
    CreateFileIfMissing(dir.File("Old.txt"));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Old.txt")), "keep\r\n");
    EXPECT_EQ(dir.Entries(), QStringList({"Old.txt", "new.txt"}));
}

TEST(FolderLockRetries, HeldLockFailsAfterTheTries)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), "a\r\n");
    HeldLock writer(dir.Path(), LOCK_EX);
    LineList list = Lines({"stale"});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(LoadLines(list, dir.File("f.txt")));
    const qint64 waited = clock.elapsed();
    // 300 pauses of 0..9 ms: about 1.35 s on average.
    EXPECT_GT(waited, 700);
    EXPECT_LT(waited, 4000);
    EXPECT_EQ(list.lines(), QStringList({"stale"}));
}

TEST(FolderLockRetries, ReadersShareButWritersWait)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), "a\r\n");
    HeldLock reader(dir.Path(), LOCK_SH);
    LineList list;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(LoadLines(list, dir.File("f.txt")));
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(SaveLines(Lines({"b"}), dir.File("f.txt")));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), "a\r\n");
}

TEST(FolderLockRetries, LockReleasedPartWaySucceeds)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), "a\r\n");
    HeldLock writer(dir.Path(), LOCK_EX);
    std::thread release([&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.Release();
    });
    QElapsedTimer clock;
    clock.start();
    AppendLine(dir.File("f.txt"), "b");
    const qint64 waited = clock.elapsed();
    release.join();
    EXPECT_GE(waited, 250);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), "a\r\nb\r\n");
}
