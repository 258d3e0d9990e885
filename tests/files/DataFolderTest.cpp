// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/DataFolder.h"

#include "StoreTestHelpers.h"
#include "TempDir.h"
#include "TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how the program settles on the folder for its files and what that does to the disk. The
// work comes in two steps: currentDataFolderFacts reads real folders into a DataFolderFacts, and
// chooseDataFolder or prepareDataFolder turns those facts into a folder. The table test hands
// chooseDataFolder invented facts, so its paths need not exist. The other tests lay out real
// folders first, read the facts, and then check either the facts themselves or what
// prepareDataFolder returns and leaves on disk.
const QString kGames = QStringLiteral("/usr/games");
const QString kUserData = QStringLiteral("/home/anna/.local/share/migunok");
const QString kRootData = QStringLiteral("/root/.local/share/migunok");

struct ChoiceCase
{
    const char *what;
    DataFolderFacts facts;
    DataFolderChoice expected;
};

// The return fills DataFolderFacts by position, so the order here must follow its fields: two
// bools or two strings swapped would still compile. The defaults stand for a player whose data
// folder already exists and can be written.
DataFolderFacts facts(const QString &executableFolder, bool writable, bool settingsBeside,
                      const QString &userData = kUserData, FolderState dataState = FolderState::Usable)
{
    return {executableFolder, writable, settingsBeside, kGames, userData, dataState};
}

// Cyrillic on purpose: finding it under another case takes more than ASCII folding.
const QString kSettingsName = QStringLiteral("Программа.ini");

}  // namespace

TEST(DataFolder, ChoiceTable)
{
    const QString build = QStringLiteral("/work/migunok/build/src/app");
    const QString stick = QStringLiteral("/media/anna/STICK/Мигунок");
    // The rows pin three rules. The installed folder is never chosen, even when writable or
    // holding settings. Any other executable folder wins if it is writable or has settings beside
    // it. createFirst is set only when the data folder is chosen and Missing. The spelling rows
    // rule out simple comparisons: "/usr/games/" must count as installed, which plain equality
    // misses, while "/usr/games-old" and "/usr/games/old" must not, which a prefix test gets
    // wrong.
    const ChoiceCase cases[] = {
        {"build folder", facts(build, true, false), {build, false}},
        {"unpacked copy that already played", facts(build, true, true), {build, false}},
        {"read-only stick holding its settings", facts(stick, false, true), {stick, false}},
        {"read-only stick without settings", facts(stick, false, false), {kUserData, false}},
        {"installed, player cannot write the system folder", facts(kGames, false, false), {kUserData, false}},
        {"installed, first start of this player",
         facts(kGames, false, false, kUserData, FolderState::Missing),
         {kUserData, true}},
        {"installed, root could write the system folder", facts(kGames, true, false, kRootData), {kRootData, false}},
        {"installed, a settings file left in the system folder",
         facts(kGames, true, true, kRootData, FolderState::Missing),
         {kRootData, true}},
        {"installed folder spelled with a trailing slash",
         facts(kGames + u'/', true, false, kRootData),
         {kRootData, false}},
        {"copied below the installed folder, writable",
         facts(kGames + QStringLiteral("/old"), true, false),
         {kGames + QStringLiteral("/old"), false}},
        {"folder whose name starts like the installed one",
         facts(kGames + QStringLiteral("-old"), true, false),
         {kGames + QStringLiteral("-old"), false}},
        // A data folder that cannot be used still beats the system folder:
        // the run plays with what it can read and saves nothing.
        {"installed, data folder cannot be written",
         facts(kGames, true, false, kRootData, FolderState::Unusable),
         {kRootData, false}},
        {"stick without settings, data folder cannot be written",
         facts(stick, false, false, kUserData, FolderState::Unusable),
         {kUserData, false}},
        {"portable copy, data folder cannot be written",
         facts(build, true, false, kUserData, FolderState::Unusable),
         {build, false}},
    };
    for (const ChoiceCase &c : cases) {
        const DataFolderChoice got = chooseDataFolder(c.facts);
        EXPECT_EQ(got.folder.toStdString(), c.expected.folder.toStdString()) << c.what;
        EXPECT_EQ(got.createFirst, c.expected.createFirst) << c.what;
    }
}

// The facts as read from a real folder: the settings file is found under any
// case of its name, and only a regular file counts.
TEST(DataFolder, SettingsFileBesideIsFoundFolded)
{
    struct Case
    {
        const char *what;
        QString entry;
        bool asDirectory;
        bool expected;
    };
    const Case cases[] = {
        {"nothing there", {}, false, false},
        {"exact name", kSettingsName, false, true},
        {"other case", QStringLiteral("ПРОГРАММА.INI"), false, true},
        {"a directory of that name", kSettingsName, true, false},
        {"another file", QStringLiteral("История.txt"), false, false},
    };
    for (const Case &c : cases) {
        // A new folder for each row, so an entry made for one row cannot be found by the next.
        TempDir dir;
        if (!c.entry.isEmpty()) {
            if (c.asDirectory)
                ASSERT_TRUE(QDir(dir.Path()).mkdir(c.entry));
            else
                TempDir::WriteBytes(dir.File(c.entry), "count=4\r\n");
        }
        const DataFolderFacts got = currentDataFolderFacts(dir.Path(), kSettingsName, kGames, dir.File("data"));
        EXPECT_EQ(got.settingsFileBeside, c.expected) << c.what;
        EXPECT_TRUE(got.executableFolderWritable) << c.what;
    }
}

TEST(DataFolder, DataFolderStates)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("plain-file"), "x");
    ASSERT_TRUE(QDir(dir.Path()).mkdir("usable"));
    struct Case
    {
        QString folder;
        FolderState expected;
    };
    // Not existing is not enough to be Missing. Both "missing/migunok" and "plain-file/migunok"
    // are absent, but the second has a regular file where a parent folder is needed, so it could
    // never be created.
    const Case cases[] = {
        {dir.File("usable"), FolderState::Usable},
        {dir.File("missing/migunok"), FolderState::Missing},
        {dir.File("plain-file"), FolderState::Unusable},
        {dir.File("plain-file/migunok"), FolderState::Unusable},
    };
    for (const Case &c : cases) {
        const DataFolderFacts got = currentDataFolderFacts(dir.Path(), kSettingsName, kGames, c.folder);
        EXPECT_EQ(got.userDataFolderState, c.expected) << c.folder.toStdString();
    }
}

// The installed folder is compared after resolving it, as the running
// executable's folder always comes resolved.
TEST(DataFolder, InstalledFolderBehindASymlink)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkdir("games"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(dir.File("games")).constData(), QFile::encodeName(dir.File("link")).constData()),
        0);
    // Resolved in full because the temporary folder's own path may also run through a symlink.
    const QString real = QFileInfo(dir.File("games")).canonicalFilePath();
    // The two paths differ as text but name one folder. Compared unresolved, the writable "games"
    // would pass for a portable copy and be chosen instead of "data".
    const DataFolderFacts got = currentDataFolderFacts(real, kSettingsName, dir.File("link"), dir.File("data"));
    EXPECT_EQ(prepareDataFolder(got), dir.File("data"));
}

TEST(DataFolder, MissingDataFolderIsCreatedPrivate)
{
    // Given mode 0755 so that the last check can tell an untouched folder from the 0700 ones
    // created below it.
    TempDir home;
    ::chmod(QFile::encodeName(home.Path()).constData(), 0755);
    const QString data = home.File(".local/share/migunok");
    // The executable's folder is the installed one: the data folder is chosen.
    const DataFolderFacts got = currentDataFolderFacts(home.Path(), kSettingsName, home.Path(), data);
    ASSERT_EQ(got.userDataFolderState, FolderState::Missing);

    // With this mask an ordinary mkdir would give 0755, so the 0700 checks pass only if the code
    // asks for private folders itself. The mask belongs to the whole process, hence it is put back
    // right after the call.
    const mode_t oldMask = ::umask(0022);
    const QString chosen = prepareDataFolder(got);
    ::umask(oldMask);

    EXPECT_EQ(chosen, data);
    ASSERT_TRUE(QFileInfo(data).isDir());
    // Every level that had to be created is private, not just the last one.
    EXPECT_EQ(ModeOf(home.File(".local")), 0700u);
    EXPECT_EQ(ModeOf(home.File(".local/share")), 0700u);
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(home.Path()), 0755u) << "a folder that was there keeps its mode";
}

TEST(DataFolder, DataFolderThatCannotBeMadeIsStillChosen)
{
    TempDir home;
    // A file in the way blocks creation even for root, which permission bits would not.
    TempDir::WriteBytes(home.File(".local"), "not a folder");
    const QString data = home.File(".local/share/migunok");
    const DataFolderFacts got = currentDataFolderFacts(home.Path(), kSettingsName, home.Path(), data);
    // The returned path is therefore no promise that the folder exists.
    EXPECT_EQ(prepareDataFolder(got), data);
    EXPECT_FALSE(QFileInfo(data).exists());
    EXPECT_EQ(TempDir::ReadBytes(home.File(".local")), QByteArray("not a folder"));
}

// A read-only stick: even root cannot write a read-only mount. With the
// settings file on it or without.
class ReadOnlyStick : public TmpfsTest, public ::testing::WithParamInterface<bool>
{
protected:
    ReadOnlyStick() : TmpfsTest("size=64k,mode=0755") { }
};

TEST_P(ReadOnlyStick, IsNoPlaceForNewFiles)
{
    const bool withSettings = GetParam();
    const QString &stick = folder;
    // Written before the remount, as nothing can be added afterwards. The lower-case name also
    // puts the folded lookup to use here.
    if (withSettings)
        TempDir::WriteBytes(stick + QStringLiteral("/программа.ini"), "count=3\r\n");
    ASSERT_TRUE(mount.RemountReadOnly());

    const QString data = dir.File("home/.local/share/migunok");
    const DataFolderFacts got = currentDataFolderFacts(stick, kSettingsName, kGames, data);
    EXPECT_FALSE(got.executableFolderWritable);
    EXPECT_EQ(got.settingsFileBeside, withSettings);
    // Settings on the stick keep it chosen although it cannot be written; without them the choice
    // falls to the data folder.
    EXPECT_EQ(prepareDataFolder(got), withSettings ? stick : data) << "settings on the stick: " << withSettings;
    // The data folder is created only when it is the one chosen, so a stick with settings leaves
    // no trace in the home folder.
    EXPECT_EQ(QFileInfo(data).isDir(), !withSettings);
}

// Bool() runs the test with false and true; the lambda names the two runs, and test names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(DataFolder, ReadOnlyStick, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "WithSettings" : "WithoutSettings"; });
