// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one rule for a file that may be read or written, on real entries: a
// regular file opens; a symlink, a FIFO or a folder under the name is
// refused without being followed or waited on; a file swapped in after the
// look is refused as changed.

#include "files/RegularFile.h"

#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray EncodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

struct EntryCase
{
    const char *what;
    std::function<void(const TempDir &)> make;
    FileError look;  // what a look at the name says
    FileError open;  // what opening it for reading says
};

TEST(RegularFile, OnlyARegularFileIsLookedAtAndOpened)
{
    const EntryCase cases[] = {
        {"a regular file", [](const TempDir &dir) { TempDir::WriteBytes(dir.File("f"), "x"); }, FileError::NoError,
         FileError::NoError},
        {"nothing", [](const TempDir &) {}, FileError::Missing, FileError::ReadFailed},
        {"a symlink to a regular file",
         [](const TempDir &dir) {
             TempDir::WriteBytes(dir.File("target"), "x");
             ASSERT_EQ(::symlink("target", EncodedPath(dir.File("f")).constData()), 0);
         },
         FileError::NotAFile, FileError::NotAFile},
        // Opened without waiting for a writer, and refused.
        {"a FIFO", [](const TempDir &dir) { ASSERT_EQ(::mkfifo(EncodedPath(dir.File("f")).constData(), 0600), 0); },
         FileError::NotAFile, FileError::NotAFile},
        {"a folder", [](const TempDir &dir) { ASSERT_EQ(::mkdir(EncodedPath(dir.File("f")).constData(), 0700), 0); },
         FileError::NotAFile, FileError::NotAFile},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir);
        const int folder = ::open(EncodedPath(dir.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        struct stat looked
        { };
        const FileResult look = lookAtRegularFile(folder, "f", looked, dir.File("f"));
        EXPECT_EQ(look.error(), c.look) << fileErrorName(look.error());
        if (!look) {
            EXPECT_EQ(look.path(), dir.File("f"));
        }
        UniqueFd fd;
        struct stat opened
        { };
        const FileResult open = openRegularFile(folder, "f", O_RDONLY, fd, opened, dir.File("f"));
        EXPECT_EQ(open.error(), c.open) << fileErrorName(open.error());
        if (open) {
            EXPECT_TRUE(isSameFile(looked, opened));
        }
        ::close(folder);
    }
}

// Another file put under the name between the look and the open (a rename
// over it, as another program's save does) is not the file that was looked
// at: the open says so, whatever the new file is.
TEST(RegularFile, AFileSwappedInAfterTheLookIsRefusedAsChanged)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("f"), "old");
    const int folder = ::open(EncodedPath(dir.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    struct stat looked
    { };
    ASSERT_TRUE(lookAtRegularFile(folder, "f", looked, dir.File("f")));
    TempDir::WriteBytes(dir.File("new"), "new");
    ASSERT_EQ(::rename(EncodedPath(dir.File("new")).constData(), EncodedPath(dir.File("f")).constData()), 0);

    UniqueFd fd;
    struct stat opened
    { };
    EXPECT_EQ(openRegularFile(folder, "f", O_RDONLY, fd, opened, dir.File("f"), &looked).error(),
              FileError::ChangedDuringWrite);
    // Looked at again, it is the new file, and opens as that one.
    ASSERT_TRUE(lookAtRegularFile(folder, "f", looked, dir.File("f")));
    EXPECT_TRUE(openRegularFile(folder, "f", O_RDONLY, fd, opened, dir.File("f"), &looked));
    ::close(folder);
}

}  // namespace
