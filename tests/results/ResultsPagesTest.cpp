// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results window's tables read a page at a time: pages of any size,
// put together, are the whole tables in their order, as the overview reads
// them at once, the records of each lane count with their places; the
// counts are their rows; the chosen player's row is found.

#include "results/ResultsPages.h"

#include "results/ResultsDatabase.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// A record as text: its place, whose, for which setting, which game.
QStringList RecordTexts(const QList<PersonalBest> &records)
{
    QStringList texts;
    for (const PersonalBest &record : records)
        texts << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(record.place)
                     .arg(record.game.game.player)
                     .arg(record.game.game.lanes.value_or(-1))
                     .arg(record.game.game.startDelayMs.value_or(-1))
                     .arg(record.game.id);
    return texts;
}

QList<qint64> GameIds(const QList<StoredGame> &games)
{
    QList<qint64> ids;
    for (const StoredGame &game : games)
        ids << game.id;
    return ids;
}

// Players of names that sort apart in bytes and in letters, each with wins
// and losses on a few settings (unknown lanes and the random delay among
// them) and lit presses.
void RecordPlayers(ResultsDatabase &db)
{
    const QStringList names {"Яна", "Аня", "zed", "Борис", "ёж", "Ёлка", "a", "b c", "Вера", "Z"};
    for (int n = 0; n < 120; ++n) {
        GameRecord game;
        game.player = names.at(n * 7 % names.size());
        game.started = QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(n);
        game.lanes = n % 5 == 0 ? std::nullopt : std::optional<int>(3 + n % 3);
        game.startDelayMs = n % 4 == 0 ? 0 : 10 + n % 6 * 10;
        game.outcome = n % 3 == 0 ? GameOutcome::Lost : GameOutcome::Won;
        for (int press = 0; press < n % 4; ++press)
            game.presses.append({1, 100, PressPhase::Lit, 100'000 + (n * 37 + press * 11) % 50 * 1000, n % 7 != 0});
        ASSERT_TRUE(db.record(game));
    }
}

}  // namespace

TEST(ResultsPages, PagesOfAnySizeMakeUpTheWholeTablesInOrder)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    RecordPlayers(db);
    constexpr int newest = 25;
    ResultsOverview whole;
    ASSERT_TRUE(ResultsSummary::overview(db, newest, whole));
    ASSERT_EQ(whole.players.size(), 10);
    // Three lanes were lost every time.
    ASSERT_EQ(whole.records.keys(), QList<int>({4, 5}));
    ASSERT_GT(whole.records.value(4).size() + whole.records.value(5).size(), 10);
    const QString chosen = whole.players.at(6).player;

    for (const int pageRows : {1, 7, 200}) {
        ResultsFirstView view;
        ASSERT_TRUE(ResultsPages::firstView(db, chosen, 4, pageRows, newest, view)) << pageRows;
        EXPECT_EQ(view.players, whole.players.size());
        EXPECT_EQ(view.games, newest);
        EXPECT_EQ(view.newestGameId, 120);
        EXPECT_EQ(view.chosenRow, 6);
        EXPECT_EQ(view.records.laneCounts, QList<int>({4, 5}));
        EXPECT_EQ(view.records.lanes, 4);

        ResultsPage players = view.playersPage;
        ResultsPage games = view.gamesPage;
        for (qint64 first = pageRows; first < 200; first += pageRows) {
            ResultsPage page;
            ASSERT_TRUE(ResultsPages::page(db, ResultsView::Players, first, pageRows, newest, 0, page));
            players.players += page.players;
            ASSERT_TRUE(ResultsPages::page(db, ResultsView::Games, first, pageRows, newest, 0, page));
            games.games += page.games;
        }
        EXPECT_EQ(players.players, whole.players) << pageRows;
        EXPECT_EQ(GameIds(games.games), GameIds(whole.newestGames)) << pageRows;

        for (const int lanes : whole.records.keys()) {
            RecordsView records;
            ASSERT_TRUE(ResultsPages::records(db, lanes, pageRows, records));
            EXPECT_EQ(records.lanes, lanes);
            EXPECT_EQ(records.count, whole.records.value(lanes).size());
            ResultsPage pages = records.page;
            for (qint64 first = pageRows; first < 200; first += pageRows) {
                ResultsPage page;
                ASSERT_TRUE(ResultsPages::page(db, ResultsView::Records, first, pageRows, newest, lanes, page));
                pages.records += page.records;
            }
            EXPECT_EQ(RecordTexts(pages.records), RecordTexts(whole.records.value(lanes)))
                << pageRows << " rows a page, " << lanes << " lanes";
        }
    }

    ResultsFirstView gone;
    ASSERT_TRUE(ResultsPages::firstView(db, QStringLiteral("Никто"), 3, 5, newest, gone));
    EXPECT_EQ(gone.chosenRow, -1);
    // A lane count without records asked for: the newest game's (game 120, 5 lanes).
    EXPECT_EQ(gone.records.lanes, 5);
    // A page that runs past the newest games asked for stops at them.
    ResultsPage tail;
    ASSERT_TRUE(ResultsPages::page(db, ResultsView::Games, 20, 10, newest, 0, tail));
    EXPECT_EQ(GameIds(tail.games), GameIds(whole.newestGames.mid(20)));
}

TEST(ResultsPages, ADatabaseOfNoGamesHasEmptyTables)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    ResultsFirstView view;
    ASSERT_TRUE(ResultsPages::firstView(db, QStringLiteral("Аня"), 4, 5, 10, view));
    EXPECT_EQ(view.players + view.records.count + view.games, 0);
    EXPECT_EQ(view.newestGameId, -1);
    EXPECT_EQ(view.chosenRow, -1);
    EXPECT_EQ(view.records.lanes, 0);
    EXPECT_TRUE(view.records.laneCounts.isEmpty());
    EXPECT_TRUE(view.playersPage.players.isEmpty() && view.records.page.records.isEmpty()
                && view.gamesPage.games.isEmpty());
}
