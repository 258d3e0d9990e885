// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/LockedFolder.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Builds one kind of folder entry at a time and checks what lookupFolded() makes of it: a regular
// file is found under a name differing in case, other kinds of entry are reported as Other, and no
// match as Missing. The helpers create the entries, and a table pairs each set-up with the
// expected kind and actual name. The last tests check that lookups leave the process's current
// folder alone and how a path without a folder is read.
void MakeFile(const QString &path, mode_t mode = 0644)
{
    TempDir::WriteBytes(path, "x\r\n");
    // The mode is set after the write, since a file made with 0444 or 0000 could not be filled by
    // an ordinary user. chmod() also ignores the umask, so the bits are exact.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// bind() is what creates the entry in the folder, and it stays there after the descriptor is
// closed.
void MakeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly less leaves room for the final NUL, which the zeroed address already holds. A very
    // long temporary folder path would fail here and not be cut short.
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

// The target is stored as given and need not exist, which is how the dangling link is made.
void MakeLink(const QString &target, const QString &link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// One row of the table: make fills an empty folder, then asked is looked up in it.
struct LookupCase
{
    const char *what;
    std::function<void(const TempDir &)> make;
    QString asked;  // name part of the path looked up
    EntryKind kind;
    QString actual;  // entry name expected for File
};

}  // namespace

TEST(LookupFolded, EntryKinds)
{
    const QString name = QStringLiteral("Программа.ini");
    // Files with mode 0444 or 0000 still count as File: the kind does not depend on being able to
    // open them. Case folding covers "Программа" but not Ё, so "Ёлка" misses "ёлка". "*.ini" must
    // not match a.ini, while "*.IN?" finds the entry literally named "*.in?". An empty name leaves
    // a path ending in a separator and finds nothing, though the folder holds a file.
    const LookupCase cases[] = {
        {"nothing there", [](const TempDir &) {}, name, EntryKind::Missing, {}},
        {"regular file", [&](const TempDir &d) { MakeFile(d.File(name)); }, name, EntryKind::File, name},
        {"read-only file", [&](const TempDir &d) { MakeFile(d.File(name), 0444); }, name, EntryKind::File, name},
        {"file with no permission bits", [&](const TempDir &d) { MakeFile(d.File(name), 0000); }, name, EntryKind::File,
         name},
        {"dot-name", [](const TempDir &d) { MakeFile(d.File(".cfg")); }, ".cfg", EntryKind::File, ".cfg"},
        {"directory", [&](const TempDir &d) { QDir().mkdir(d.File(name)); }, name, EntryKind::Other, {}},
        {"FIFO",
         [&](const TempDir &d) { ::mkfifo(QFile::encodeName(d.File(name)).constData(), 0644); },
         name,
         EntryKind::Other,
         {}},
        {"socket", [](const TempDir &d) { MakeSocket(d.File("s.ini")); }, "s.ini", EntryKind::Other, {}},
        {"symlink to a file",
         [&](const TempDir &d) {
             MakeFile(d.File("real.ini"));
             MakeLink(d.File("real.ini"), d.File(name));
         },
         name,
         EntryKind::Other,
         {}},
        {"dangling symlink",
         [&](const TempDir &d) { MakeLink(d.File("gone.ini"), d.File(name)); },
         name,
         EntryKind::Other,
         {}},
        {"symlink to a folder",
         [&](const TempDir &d) { MakeLink(d.Path(), d.File(name)); },
         name,
         EntryKind::Other,
         {}},
        {"other case spelling", [](const TempDir &d) { MakeFile(d.File(QStringLiteral("программа.ini"))); },
         QStringLiteral("ПРОГРАММА.INI"), EntryKind::File, QStringLiteral("программа.ini")},
        {"Ё is not folded",
         [](const TempDir &d) { MakeFile(d.File(QStringLiteral("ёлка"))); },
         QStringLiteral("Ёлка"),
         EntryKind::Missing,
         {}},
        {"wildcard name finds no other entry",
         [](const TempDir &d) { MakeFile(d.File("a.ini")); },
         "*.ini",
         EntryKind::Missing,
         {}},
        {"wildcard characters are ordinary", [](const TempDir &d) { MakeFile(d.File("*.in?")); }, "*.IN?",
         EntryKind::File, "*.in?"},
        {"regular file wins over a symlink",
         [&](const TempDir &d) {
             // The link has the exact spelling asked for and the file does not, so being a regular
             // file counts for more than the spelling.
             MakeLink(d.File("x"), d.File(name));
             MakeFile(d.File(QStringLiteral("ПРОГРАММА.ini")));
         },
         name, EntryKind::File, QStringLiteral("ПРОГРАММА.ini")},
        {"exact spelling wins",
         [&](const TempDir &d) {
             // The exact name is created between two other spellings, so taking simply the first
             // or the last one made would not pass.
             MakeFile(d.File(QStringLiteral("программа.ini")));
             MakeFile(d.File(name));
             MakeFile(d.File(QStringLiteral("ПРОГРАММА.INI")));
         },
         name, EntryKind::File, name},
        {"name ending in a separator", [](const TempDir &d) { MakeFile(d.File("a")); }, "", EntryKind::Missing, {}},
    };
    for (const LookupCase &c : cases) {
        // A new folder for each row, so entries of one case cannot answer another.
        TempDir dir;
        c.make(dir);
        const QString path = dir.File(c.asked);
        const FoldedEntry entry = lookupFolded(FilePlace::of(path));
        EXPECT_EQ(entry.kind, c.kind) << c.what;
        // actualPath is compared only for File; the other kinds promise nothing about it here.
        if (c.kind == EntryKind::File) {
            EXPECT_EQ(entry.actualPath, dir.File(c.actual)) << c.what;
        }
        // A second lookup must give the same answer as the first.
        EXPECT_EQ((lookupFolded(FilePlace::of(path)).kind == EntryKind::File), c.kind == EntryKind::File) << c.what;
    }
}

// Every file is reached through its own folder: the process's current
// folder, which another thread could rely on, is never changed.
TEST(FileExistsFolded, NeverChangesTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    TempDir dir;
    QDir().mkdir(dir.File("sub"));
    TempDir::WriteBytes(dir.File("sub/Some.txt"), "");
    EXPECT_TRUE(lookupFolded(FilePlace::of(dir.File("sub/some.txt"))).kind == EntryKind::File);
    EXPECT_FALSE(lookupFolded(FilePlace::of(dir.File("sub/none.txt"))).kind == EntryKind::File);
    // A folder that does not exist is an ordinary "not a file" answer.
    EXPECT_FALSE(lookupFolded(FilePlace::of(dir.File("missing-folder/none.txt"))).kind == EntryKind::File);
    // Checked after a hit, a miss and a missing folder, so none of these ways out may leave the
    // current folder changed.
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(FileExistsFolded, NoFolderPartMeansTheRoot)
{
    const QString before = QDir::currentPath();
    // A bare name is looked up in the root, not in the current folder.
    EXPECT_EQ(lookupFolded(FilePlace::of("tmp")).kind, EntryKind::Other);  // "/tmp" is a folder
    EXPECT_FALSE(lookupFolded(FilePlace::of("tmp")).kind == EntryKind::File);
    EXPECT_EQ(QDir::currentPath(), before);
}
