// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The export's CSV: quoting by RFC 4180, the exact header and rows of a
// recorded game, the header alone where there is no database, and a
// refusal, with nothing written, where the database cannot be read.

#include "results/ResultsCsv.h"

#include "results/ResultsDatabase.h"

#include "ResultsV1.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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
