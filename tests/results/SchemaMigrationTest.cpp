// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The schema's steps on real files: each version's step runs once and in
// order, a failing step leaves the old version whole, and a newer file is
// refused with not a byte written.

#include "results/SchemaMigration.h"

#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Three versions, each adding one table: running a step twice fails, as
// its table is there already.
const QList<const char *> kThreeSteps {"CREATE TABLE one (x)", "CREATE TABLE two (x)", "CREATE TABLE three (x)"};

class MigrationFile
{
public:
    explicit MigrationFile(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~MigrationFile() { sqlite3_close(db); }

    int version()
    {
        int value = -1;
        EXPECT_TRUE(SchemaMigration::readVersion(db, QString(), value));
        return value;
    }
    QStringList tables()
    {
        QStringList names;
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid", -1, &query,
                           nullptr);
        while (sqlite3_step(query) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0))));
        sqlite3_finalize(query);
        return names;
    }

    sqlite3 *db = nullptr;
};

}  // namespace

TEST(SchemaMigration, AnEmptyFileGetsEveryStepInOrder)
{
    TempDir dir;
    MigrationFile file(dir.File("db"));
    ASSERT_EQ(file.version(), 0);

    const FileResult migrated = SchemaMigration(kThreeSteps).migrate(file.db, dir.File("db"));

    ASSERT_TRUE(migrated) << fileErrorName(migrated.error());
    EXPECT_EQ(file.version(), 3);
    EXPECT_EQ(file.tables(), QStringList({"one", "two", "three"}));
}

TEST(SchemaMigration, AnOlderFileGetsOnlyTheStepsItLacks)
{
    TempDir dir;
    MigrationFile file(dir.File("db"));
    ASSERT_TRUE(SchemaMigration({kThreeSteps[0]}).migrate(file.db, dir.File("db")));
    ASSERT_EQ(file.version(), 1);

    // Step one again would fail on its table.
    const FileResult migrated = SchemaMigration(kThreeSteps).migrate(file.db, dir.File("db"));

    ASSERT_TRUE(migrated) << fileErrorName(migrated.error());
    EXPECT_EQ(file.version(), 3);
    EXPECT_EQ(file.tables(), QStringList({"one", "two", "three"}));
    // Up to date: nothing more runs.
    EXPECT_TRUE(SchemaMigration(kThreeSteps).migrate(file.db, dir.File("db")));
}

TEST(SchemaMigration, AFailingStepLeavesTheOldVersionWhole)
{
    TempDir dir;
    MigrationFile file(dir.File("db"));
    ASSERT_TRUE(SchemaMigration({kThreeSteps[0]}).migrate(file.db, dir.File("db")));

    const FileResult migrated
        = SchemaMigration({kThreeSteps[0], kThreeSteps[1], "CREATE TABLE broken ("}).migrate(file.db, dir.File("db"));

    EXPECT_FALSE(migrated);
    EXPECT_EQ(file.version(), 1);
    // Step two ran in the same transaction, and went with it.
    EXPECT_EQ(file.tables(), QStringList({"one"}));
}

TEST(SchemaMigration, ANewerFileIsRefusedUntouched)
{
    TempDir dir;
    {
        MigrationFile newer(dir.File("db"));
        ASSERT_TRUE(SchemaMigration(kThreeSteps).migrate(newer.db, dir.File("db")));
    }
    const QByteArray before = TempDir::ReadBytes(dir.File("db"));
    MigrationFile file(dir.File("db"));

    const FileResult migrated = SchemaMigration({kThreeSteps[0]}).migrate(file.db, dir.File("db"));

    EXPECT_EQ(migrated.error(), FileError::NewerSchema);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("db")), before);
    EXPECT_EQ(file.version(), 3);
}
