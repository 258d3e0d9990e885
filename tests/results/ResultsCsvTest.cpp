// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The export's CSV: quoting by RFC 4180, the exact header and rows of a
// recorded game, the header alone where there is no database, nothing made
// beside the database, and a refusal, with nothing written, where the
// database cannot be read, to its end.

#include "results/ResultsCsv.h"

#include "results/ResultsDatabase.h"

#include "ResultsV1.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

QByteArray ExportOf(const QString &folder, ResultsTable table, FileResult *result = nullptr)
{
    QByteArray out;
    const FileResult exported
        = exportResultsCsv(folder, kResultsFileName, table, [&](QByteArrayView bytes) { out.append(bytes); });
    if (result)
        *result = exported;
    return out;
}

}  // namespace

TEST(ResultsCsv, FieldsAreQuotedOnlyWhereTheyMustBe)
{
    const QList<std::pair<QString, QByteArray>> cases {
        {QStringLiteral("Аня"), "Аня"},
        {QStringLiteral("a'b\";--,c"), "\"a'b\"\";--,c\""},
        {QStringLiteral("one;two"), "one;two"},
        {QStringLiteral("line\nbreak"), "\"line\nbreak\""},
        {QStringLiteral("cr\r"), "\"cr\r\""},
        {QStringLiteral("\"\""), "\"\"\"\"\"\""},
        {QString(), ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(csvField(text), expected) << text.toStdString();
}

TEST(ResultsCsv, MillisecondsKeepTheMicroseconds)
{
    EXPECT_EQ(millisecondsText(215'250), "215.250");
    EXPECT_EQ(millisecondsText(7), "0.007");
    EXPECT_EQ(millisecondsText(12'000'000), "12000.000");
}

TEST(ResultsCsv, ARecordedGameIsExportedWithItsPresses)
{
    TempDir dir;
    {
        ResultsDatabase db;
        ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
        GameRecord game;
        game.player = QStringLiteral("a'b\";--,c");
        game.started = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -(5 * 3600 + 1800));
        game.lanes = 3;
        game.startDelayMs = 0;
        game.outcome = GameOutcome::Won;
        game.lanesClimbed = 3;
        game.durationMs = 1500;
        // The second press an anticipation: kept, and left out of the figures.
        game.presses = {{3, 120, PressPhase::Lit, 200'000, true},
                        {2, 110, PressPhase::Lit, 180'500, false},
                        {1, 95, PressPhase::Lit, 190'001, true}};
        ASSERT_TRUE(db.record(game));
        GameRecord imported;
        imported.player = QStringLiteral("Игрок");
        imported.started = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600);
        imported.source = GameSource::Imported;
        imported.outcome = GameOutcome::Lost;
        imported.lostLane = 2;
        ASSERT_TRUE(db.record(imported));
    }

    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Games),
              "game,player,started,source,lanes,start_delay_ms,outcome,lanes_climbed,lost_lane,duration_ms,"
              "median_reaction_ms,best_reaction_ms\r\n"
              "1,\"a'b\"\";--,c\",2026-01-02T03:04:05-05:30,played,3,0,won,3,,1500,195.000,190.001\r\n"
              "2,Игрок,2025-06-01T12:00:00+03:00,imported,,,lost,,2,,,\r\n");
    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Presses),
              "game,press,lane,delay_ms,phase,reaction_ms,counted\r\n"
              "1,1,3,120,lit,200.000,1\r\n"
              "1,2,2,110,lit,180.500,0\r\n"
              "1,3,1,95,lit,190.001,1\r\n");
}

TEST(ResultsCsv, NoDatabaseIsTheHeaderAloneAndNothingIsMade)
{
    TempDir dir;
    FileResult result;

    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Presses, &result),
              "game,press,lane,delay_ms,phase,reaction_ms,counted\r\n");
    EXPECT_TRUE(result);
    EXPECT_EQ(ExportOf(dir.File("no such folder"), ResultsTable::Games, &result).count("\r\n"), 1);
    EXPECT_TRUE(result);
    EXPECT_TRUE(dir.Entries().isEmpty());
}

TEST(ResultsCsv, AnUnreadableDatabaseIsRefusedWithNothingWritten)
{
    TempDir dir;
    const QByteArray junk("SQLite format 3 but not really");
    TempDir::WriteBytes(dir.File(kResultsFileName), junk);
    FileResult result;

    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Games, &result), QByteArray());
    EXPECT_EQ(result.error(), FileError::NotADatabase);
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kResultsFileName)), junk);
}

namespace {

// A database of `games` games of 20 presses each, closed as the game leaves it.
void MakeGamesWithPresses(const QString &folder, int games)
{
    ResultsDatabase db;
    ASSERT_TRUE(db.open(folder, kResultsFileName, ResultsDatabase::Access::ReadWrite));
    GameRecord game;
    game.player = QStringLiteral("Аня");
    game.started = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::OffsetFromUTC, 0);
    game.outcome = GameOutcome::Won;
    for (int press = 0; press < 20; ++press)
        game.presses.append({press % 4 + 1, 200, PressPhase::Lit, 150'000 + press, true});
    for (int i = 0; i < games; ++i)
        ASSERT_TRUE(db.record(game));
    db.close();
}

// The folder's entries with their inodes, sizes and times of change.
QStringList EntriesOf(const QString &folder)
{
    QStringList entries;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat info
        { };
        ::lstat(QFile::encodeName(folder + u'/' + name).constData(), &info);
        entries.append(
            QStringLiteral("%1 %2 %3 %4").arg(name).arg(info.st_ino).arg(info.st_size).arg(info.st_mtim.tv_nsec));
    }
    return entries;
}

}  // namespace

// The export reads a database the game left, in WAL mode, and makes nothing
// beside it: no -wal, no -shm.
TEST(ResultsCsv, TheExportMakesNothingBesideTheDatabase)
{
    TempDir dir;
    MakeGamesWithPresses(dir.Path(), 3);
    const QStringList before = EntriesOf(dir.Path());
    FileResult result;

    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Presses, &result).count("\r\n"), 1 + 3 * 20);
    EXPECT_TRUE(result) << fileErrorName(result.error());
    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Games, &result).count("\r\n"), 1 + 3);
    EXPECT_EQ(EntriesOf(dir.Path()), before);
}

// A damaged page in the middle of the presses: the export says so and hands
// on not one row, rather than the rows before the page.
TEST(ResultsCsv, ADamagedPageHandsOnNothing)
{
    TempDir dir;
    MakeGamesWithPresses(dir.Path(), 400);
    const QString path = dir.File(kResultsFileName);
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *query = nullptr;
        // The leaf pages of the presses, in the order of the table; the one
        // in the middle.
        sqlite3_prepare_v2(db,
                           "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                           "WHERE name = 'presses' AND pagetype = 'leaf' ORDER BY path",
                           -1, &query, nullptr);
        QList<qint64> leaves;
        while (sqlite3_step(query) == SQLITE_ROW) {
            leaves.append(sqlite3_column_int64(query, 0));
            pageSize = sqlite3_column_int64(query, 1);
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        ASSERT_GT(leaves.size(), 4);
        page = leaves.at(leaves.size() / 2);
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * pageSize));
        ASSERT_EQ(file.write(QByteArray(int(pageSize), '\xA5')), pageSize);
    }
    FileResult result;

    EXPECT_EQ(ExportOf(dir.Path(), ResultsTable::Presses, &result), QByteArray());
    EXPECT_EQ(result.error(), FileError::NotADatabase) << fileErrorName(result.error());
}

// A file of version 1, read as it is (the export never migrates): its
// presses are exported with an empty `counted`, its games with no reaction
// figure, and the file is left as it was.
TEST(ResultsCsv, AVersionOneFileIsExportedWithWhatItCannotTellLeftEmpty)
{
    TempDir dir;
    ASSERT_TRUE(makeResultsV1(dir.File(kResultsFileName)));
    const QByteArray file = TempDir::ReadBytes(dir.File(kResultsFileName));

    const QByteArray presses = ExportOf(dir.Path(), ResultsTable::Presses);
    EXPECT_TRUE(presses.startsWith("game,press,lane,delay_ms,phase,reaction_ms,counted\r\n"));
    EXPECT_EQ(presses.count("\r\n"), 8);
    EXPECT_TRUE(presses.contains("\r\n1,1,4,200,lit,5.000,\r\n"));
    EXPECT_TRUE(presses.contains("\r\n2,2,3,187,dark,40.000,\r\n"));
    const QByteArray games = ExportOf(dir.Path(), ResultsTable::Games);
    EXPECT_EQ(games.count("\r\n"), 8);
    EXPECT_TRUE(games.contains("\r\n1,Аня,2025-03-01T18:00:00+03:00,played,4,200,won,4,,1800,,\r\n"));
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kResultsFileName)), file);
}
