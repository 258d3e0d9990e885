// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/TextFileStore.h"

#include "HeldLock.h"
#include "LockTries.h"
#include "StoreTestHelpers.h"
#include "TempDir.h"

#include <QDir>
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

// The bytes of a literal, NUL bytes included.
template<size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // N counts the NUL that ends the literal, so N - 1 is the length of the text itself. Passing
    // the length keeps embedded NULs; without it QByteArray would stop at the first one.
    return QByteArray(text, N - 1);
}

}  // namespace

TEST(LoadLines, BytesToLines)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    };
    // CR LF is one line end, but a lone CR or a lone LF is one too: "a\n\rb" ends a line at the LF
    // and another, empty one at the CR. An end after the last line adds no empty line, so "a\r\n"
    // gives just "a". The NUL row passes its length, 7, so that the bytes after the NUL reach the
    // file.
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
        // The list starts with a line of its own, so the comparison also shows that a load
        // replaces the old content. For the empty file that line has to go as well.
        LineList list = Lines({"stale"});
        EXPECT_TRUE(loadLines(list, FilePlace::of(dir.File("f.txt")))) << c.what;
        EXPECT_EQ(list.lines(), c.lines) << c.what;
    }
}

TEST(LoadLines, NulCutsOnlyItsOwnPiece)
{
    // A NUL in the first 61440-byte piece drops the rest of that piece; the
    // next piece follows directly, with no line break between.
    QByteArray first(61440, 'z');
    // Four bytes replace four, so the piece keeps its 61440 bytes and "cd" falls exactly at the
    // start of the next one. Of the first piece only "ab" survives, and joined to "cd" it makes
    // "abcd".
    first.replace(0, 4, QByteArray("ab\0q", 4));
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), first + "cd\r\ne");
    LineList list;
    ASSERT_TRUE(loadLines(list, FilePlace::of(dir.File("f.txt"))));
    EXPECT_EQ(list.lines(), QStringList({"abcd", "e"}));
}

TEST(LoadLines, MissingOrNotAFile)
{
    TempDir dir;
    LineList list = Lines({"stale"});
    // A missing file empties the caller's list, as a folder does below. A busy lock or a file over
    // the size limit leaves the list as it was, which later tests check.
    EXPECT_EQ(loadLines(list, FilePlace::of(dir.File("none.txt"))).error(), FileError::Missing);
    EXPECT_EQ(list.count(), 0);

    QDir().mkdir(dir.File("folder.txt"));
    // The load above emptied the list, so it is filled again; otherwise a count of 0 would prove
    // nothing here.
    list = Lines({"stale"});
    EXPECT_EQ(loadLines(list, FilePlace::of(dir.File("folder.txt"))).error(), FileError::NotAFile);
    EXPECT_EQ(list.count(), 0);

    // A FIFO must not hang the reader (a hang ends at the test's timeout),
    // nor make it wait for the lock.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.File("pipe.txt")).constData(), 0644), 0);
    EXPECT_LE(workOf([&] { EXPECT_FALSE(loadLines(list, FilePlace::of(dir.File("pipe.txt")))); }).lockTries, 1);

    EXPECT_FALSE(loadLines(list, FilePlace::of(dir.File("no-folder/none.txt"))));
}

TEST(SaveLines, WritesCrLfAfterEveryLine)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        QByteArray bytes;
    };
    // The last line gets its CR LF too, so an empty list gives no bytes and a list of one empty
    // line gives two. A character that Windows-1251 lacks, such as Ω, is written as "?" and does
    // not survive a round trip.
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
        // These 28 bytes are longer than any expected result, the longest being 22. A save that
        // wrote over the start without shortening the file would leave a tail behind.
        TempDir::WriteBytes(dir.File("f.txt"), "old content that is longer\r\n");
        EXPECT_TRUE(saveLines(Lines(c.lines), FilePlace::of(dir.File("f.txt")))) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), c.bytes) << c.what;
        // The folder must hold nothing else afterwards, so a temporary or lock file left there by
        // the save fails the test.
        EXPECT_EQ(dir.Entries(), QStringList({"f.txt"})) << c.what;
    }
}

TEST(SaveLines, LargeListRoundTrips)
{
    LineList list;
    for (int i = 0; i < 20000; ++i)
        list.append(QStringLiteral("строка %1").arg(i));
    TempDir dir;
    ASSERT_TRUE(saveLines(list, FilePlace::of(dir.File("big.txt"))));
    EXPECT_GT(TempDir::ReadBytes(dir.File("big.txt")).size(), 3 * 61440);
    LineList back;
    ASSERT_TRUE(loadLines(back, FilePlace::of(dir.File("big.txt"))));
    EXPECT_EQ(back, list);
}

TEST(SaveLines, KeepsPermissionBitsAndSpelling)
{
    TempDir dir;
    const QString lower = dir.File(QStringLiteral("программа.ini"));
    TempDir::WriteBytes(lower, "old\r\n");
    // chmod sets exactly these bits whatever the umask is, so the last check can compare the whole
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(lower).constData(), 0640), 0);
    // The name asked for begins with a capital, the one on disk with a small letter. The save has
    // to find the existing file regardless of case and keep its spelling; an exact match would
    // leave two files in the folder.
    EXPECT_TRUE(saveLines(Lines({"new"}), FilePlace::of(dir.File(QStringLiteral("Программа.ini")))));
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
    // Root may write to a 0444 file in spite of its mode, so in a run as root this refusal has to
    // come from the permission bits, not from a failed open.
    EXPECT_EQ(saveLines(Lines({"new"}), FilePlace::of(dir.File("ro.txt"))).error(), FileError::ReadOnlyFile);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("ro.txt")), "read-only\r\n");
    EXPECT_EQ(appendLine(FilePlace::of(dir.File("ro.txt")), "new").error(), FileError::ReadOnlyFile);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("ro.txt")), "read-only\r\n");

    // The link's target is a relative name, resolved from the link's own folder, so it leads to
    // the regular file written above. A store that followed the link would succeed and change
    // target.txt.
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(dir.File("link.txt")).constData()), 0);
    EXPECT_EQ(saveLines(Lines({"new"}), FilePlace::of(dir.File("link.txt"))).error(), FileError::NotAFile);
    EXPECT_EQ(appendLine(FilePlace::of(dir.File("link.txt")), "new").error(), FileError::NotAFile);
    // The capital spelling has to match link.txt. If it did not, a second file would be created,
    // and the list of entries at the end would show it.
    EXPECT_EQ(createFileIfMissing(FilePlace::of(dir.File("LINK.txt"))).error(), FileError::NotAFile);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("target.txt")), "target\r\n");
    EXPECT_EQ(QFileInfo(dir.File("link.txt")).isSymLink(), true);

    QDir().mkdir(dir.File("folder.txt"));
    EXPECT_EQ(saveLines(Lines({"new"}), FilePlace::of(dir.File("folder.txt"))).error(), FileError::NotAFile);
    EXPECT_EQ(appendLine(FilePlace::of(dir.File("Folder.txt")), "new").error(), FileError::NotAFile);

    EXPECT_EQ(dir.Entries(), QStringList({"folder.txt", "link.txt", "ro.txt", "target.txt"}));
}

TEST(SaveLines, MissingFolderFailsAtOnce)
{
    TempDir dir;
    // No folder, so no lock to wait for: at most one try each.
    const StoreWork work = workOf([&] {
        EXPECT_EQ(saveLines(Lines({"a"}), FilePlace::of(dir.File("none/f.txt"))).error(), FileError::FolderMissing);
        EXPECT_EQ(appendLine(FilePlace::of(dir.File("none/f.txt")), "a").error(), FileError::FolderMissing);
    });
    EXPECT_LE(work.lockTries, 2);
    // Neither call may create the missing folder to make room for its file.
    EXPECT_TRUE(dir.Entries().isEmpty());
}

TEST(AppendLine, KeepsEveryOldByteAndStartsOnANewLine)
{
    // The log is only ever added to: whatever it holds stays byte for byte,
    // and a log that does not end with CR LF gets CR LF before the new line.
    struct Case
    {
        const char *what;
        QByteArray before;
        QByteArray after;
    };
    // Only a full CR LF counts as an ended line: "a\rb\r" ends in a lone CR and still gets both
    // bytes, which puts CR CR LF before the c. An empty file gets nothing in front. A file of one
    // byte has no last two bytes to compare, hence its own row.
    const Case cases[] = {
        {"empty file", "", "c\r\n"},
        {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\nc\r\n"},
        {"LF and no final end", "a\nb", "a\nb\r\nc\r\n"},
        {"lone CR ends", "a\rb\r", "a\rb\r\r\nc\r\n"},
        {"lone LF at the end", "a\n", "a\n\r\nc\r\n"},
        {"LF CR", "a\n\rb", "a\n\rb\r\nc\r\n"},
        {"one byte", "a", "a\r\nc\r\n"},
        // Every byte after a NUL is kept now; the log used to lose them.
        {"NUL in the middle", Bytes("a\r\nb\0junk\r\nmore\r\n"), Bytes("a\r\nb\0junk\r\nmore\r\nc\r\n")},
        {"NUL at the end", Bytes("a\r\n\0"), Bytes("a\r\n\0\r\nc\r\n")},
        {"bytes that are no text", "\x98\xff\x01\x1a\r\n\x80", "\x98\xff\x01\x1a\r\n\x80\r\nc\r\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        TempDir::WriteBytes(dir.File("log.txt"), c.before);
        EXPECT_TRUE(appendLine(FilePlace::of(dir.File("log.txt")), "c")) << c.what;
        EXPECT_EQ(TempDir::ReadBytes(dir.File("log.txt")), c.after) << c.what;
        // A second line only adds its own bytes.
        EXPECT_TRUE(appendLine(FilePlace::of(dir.File("log.txt")), QStringLiteral("д")));
        // The log already ends with CR LF from the first call, so no further line end is due. The
        // letter д is the single byte E4 in Windows-1251.
        EXPECT_EQ(TempDir::ReadBytes(dir.File("log.txt")), c.after + "\xE4\r\n") << c.what;
    }
}

TEST(AppendLine, HugeSparseLogGetsTheLineAtItsEnd)
{
    TempDir dir;
    const QString log = dir.File("log.txt");
    constexpr qint64 kTerabyte = qint64(1) << 40;
    {
        // Leaving this block closes the file before the store works on it. Resizing upwards only
        // sets the length, and the bytes that were not written read back as NUL.
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kTerabyte)) << "this file system holds no 1 TB sparse file";
    }
    // The line goes after the last byte without reading the terabyte.
    const StoreWork work = workOf([&] { EXPECT_TRUE(appendLine(FilePlace::of(log), "c")); });
    EXPECT_LT(work.bytesRead, 1 << 20);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old last bytes are NULs, not CR LF, so a line end goes in first: 2 bytes, then 1 for the
    // c and 2 for its own end make 5.
    EXPECT_EQ(file.size(), kTerabyte + 5);
    // Starting two bytes before the old end shows old and new bytes together. The read asks for 16
    // where 7 are expected, so surplus bytes after the line would be noticed.
    ASSERT_TRUE(file.seek(kTerabyte - 2));
    EXPECT_EQ(file.read(16), QByteArray("\0\0\r\nc\r\n", 7));
}

TEST(LoadLines, FileLargerThanTheLimitIsNotRead)
{
    struct Case
    {
        const char *what;
        qint64 size;
        FileError error;
    };
    const Case cases[] = {
        {"at the limit", kMaxLoadBytes, FileError::NoError},
        {"one byte more", kMaxLoadBytes + 1, FileError::TooLarge},
        {"1 TB", qint64(1) << 40, FileError::TooLarge},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const QString path = dir.File("f.ini");
        {
            // NUL bytes, then two lines at the start of the last 61440-byte
            // piece, where its cut at the first NUL keeps them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(c.size));
            // Integer division rounds down to the start of the last piece. The - 1 matters for a
            // multiple of 61440: a size of 122880 gives 61440, where without it the result would
            // be 122880, the end of the file.
            ASSERT_TRUE(file.seek((c.size - 1) / 61440 * 61440));
            ASSERT_EQ(file.write("x\r\ny"), 4);
        }
        LineList list = Lines({"stale"});
        FileResult result;
        // A file over the limit is refused by its size, unread; one at the
        // limit is read once.
        const StoreWork work = workOf([&] { result = loadLines(list, FilePlace::of(path)); });
        EXPECT_LE(work.bytesRead, c.error == FileError::NoError ? kMaxLoadBytes + (1 << 20) : 1 << 20) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what;
        // A file refused for its size leaves the old list in place. In the accepted one the
        // earlier pieces hold only NULs and add no text, so just x and y come out.
        EXPECT_EQ(list.lines(), c.error == FileError::NoError ? QStringList({"x", "y"}) : QStringList({"stale"}))
            << c.what;
    }
}

TEST(AppendLine, MissingFileGetsJustTheLine)
{
    TempDir dir;
    // A new file gets no CR LF in front of its first line, and the blanks that begin the text are
    // kept.
    appendLine(FilePlace::of(dir.File(QStringLiteral("История.txt"))), QStringLiteral("   Победа!"));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(QStringLiteral("История.txt"))), "   \xCF\xEE\xE1\xE5\xE4\xE0!\r\n");

    // Another spelling of the same name adds to that file.
    appendLine(FilePlace::of(dir.File(QStringLiteral("ИСТОРИЯ.TXT"))), "x");
    EXPECT_EQ(dir.Entries(), QStringList({QStringLiteral("История.txt")}));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(QStringLiteral("История.txt"))), "   \xCF\xEE\xE1\xE5\xE4\xE0!\r\nx\r\n");
}

TEST(CreateFileIfMissing, NeverEmptiesAFile)
{
    TempDir dir;
    createFileIfMissing(FilePlace::of(dir.File("new.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir.File("new.txt")));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("new.txt")), "");

    TempDir::WriteBytes(dir.File("Old.txt"), "keep\r\n");
    ::chmod(QFile::encodeName(dir.File("Old.txt")).constData(), 0000);
    // Mode 0000 keeps a user other than root from opening the file, so its existence has to be
    // noticed without reading it. The call with another spelling must not add a second file, and
    // neither call may shorten this one.
    createFileIfMissing(FilePlace::of(dir.File("OLD.TXT")));
    createFileIfMissing(FilePlace::of(dir.File("Old.txt")));
    // Readable again, so that a test run by a user other than root can look.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.File("Old.txt")).constData(), 0600), 0);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Old.txt")), "keep\r\n");
    // The lists are compared in order, and the capital O sorts before the small n.
    EXPECT_EQ(dir.Entries(), QStringList({"Old.txt", "new.txt"}));
}

// The store tries the lock once: waiting a held lock out is the file
// worker's business (FileWorkerTest).
TEST(FolderLock, HeldLockIsBusyAtOnceAndChangesNothing)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), "a\r\n");
    // The lock is on the folder, not on f.txt. Being exclusive, it keeps out the load as well as
    // the append.
    HeldLock writer(dir.Path(), LOCK_EX);
    ASSERT_TRUE(writer.Held());
    LineList list = Lines({"stale"});
    FileResult result;
    EXPECT_EQ(workOf([&] { result = loadLines(list, FilePlace::of(dir.File("f.txt"))); }).lockTries, kStoreLockTries);
    EXPECT_EQ(result.error(), FileError::LockBusy);
    EXPECT_TRUE(result.isRetryable());
    // A load that may be tried again must not cost the caller the lines it already has.
    EXPECT_EQ(list.lines(), QStringList({"stale"}));
    EXPECT_EQ(appendLine(FilePlace::of(dir.File("f.txt")), "b").error(), FileError::LockBusy);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), "a\r\n");

    writer.Release();
    // The same call succeeds once the lock is free, and the b appears once, so the refused append
    // left nothing behind.
    EXPECT_TRUE(appendLine(FilePlace::of(dir.File("f.txt")), "b"));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), "a\r\nb\r\n");
}

TEST(FolderLock, ReadersShareButAWriterFindsTheLockBusy)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("f.txt"), "a\r\n");
    HeldLock reader(dir.Path(), LOCK_SH);
    ASSERT_TRUE(reader.Held());
    LineList list;
    EXPECT_EQ(workOf([&] { EXPECT_TRUE(loadLines(list, FilePlace::of(dir.File("f.txt")))); }).lockTries, 1);
    // A save needs the lock to itself, so a single shared holder is enough to refuse it, while the
    // load above got in at its first try.
    EXPECT_EQ(saveLines(Lines({"b"}), FilePlace::of(dir.File("f.txt"))).error(), FileError::LockBusy);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("f.txt")), "a\r\n");
}
