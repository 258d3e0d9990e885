// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results window's tables read a page at a time: pages of any size,
// put together, are the whole tables in their order, as the overview reads
// them at once; the counts are their rows; the chosen player's row is found.

#include "results/ResultsPages.h"

#include "results/ResultsDatabase.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// A best win as text: whose, for which setting, which game.
QString BestText(const PersonalBest &best)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(best.player, best.lanes ? QString::number(*best.lanes) : QStringLiteral("-"),
             best.randomDelay ? QStringLiteral("random") : QStringLiteral("fixed"))
        .arg(best.game.id);
}

QStringList BestTexts(const QList<PersonalBest> &bests)
{
    QStringList texts;
    for (const PersonalBest &best : bests)
        texts << BestText(best);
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
            game.presses.append({1, 100, PressPhase::Lit, 100'000 + (n * 37 + press * 11) % 50 * 1000});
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
    ASSERT_GT(whole.bests.size(), 20);
    const QString chosen = whole.players.at(6).player;

    for (const int pageRows : {1, 7, 200}) {
        ResultsFirstView view;
        ASSERT_TRUE(ResultsPages::firstView(db, chosen, pageRows, newest, view)) << pageRows;
        EXPECT_EQ(view.players, whole.players.size());
        EXPECT_EQ(view.bests, whole.bests.size());
        EXPECT_EQ(view.games, newest);
        EXPECT_EQ(view.newestGameId, 120);
        EXPECT_EQ(view.chosenRow, 6);

        ResultsPage players = view.playersPage;
        ResultsPage bests = view.bestsPage;
        ResultsPage games = view.gamesPage;
        for (qint64 first = pageRows; first < 200; first += pageRows) {
            ResultsPage page;
            ASSERT_TRUE(ResultsPages::page(db, ResultsView::Players, first, pageRows, newest, page));
            players.players += page.players;
            ASSERT_TRUE(ResultsPages::page(db, ResultsView::Bests, first, pageRows, newest, page));
            bests.bests += page.bests;
            ASSERT_TRUE(ResultsPages::page(db, ResultsView::Games, first, pageRows, newest, page));
            games.games += page.games;
        }
        EXPECT_EQ(players.players, whole.players) << pageRows;
        EXPECT_EQ(BestTexts(bests.bests), BestTexts(whole.bests)) << pageRows;
        EXPECT_EQ(GameIds(games.games), GameIds(whole.newestGames)) << pageRows;
    }

    ResultsFirstView gone;
    ASSERT_TRUE(ResultsPages::firstView(db, QStringLiteral("Никто"), 5, newest, gone));
    EXPECT_EQ(gone.chosenRow, -1);
    // A page that runs past the newest games asked for stops at them.
    ResultsPage tail;
    ASSERT_TRUE(ResultsPages::page(db, ResultsView::Games, 20, 10, newest, tail));
    EXPECT_EQ(GameIds(tail.games), GameIds(whole.newestGames.mid(20)));
}

TEST(ResultsPages, ADatabaseOfNoGamesHasEmptyTables)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    ResultsFirstView view;
    ASSERT_TRUE(ResultsPages::firstView(db, QStringLiteral("Аня"), 5, 10, view));
    EXPECT_EQ(view.players + view.bests + view.games, 0);
    EXPECT_EQ(view.newestGameId, -1);
    EXPECT_EQ(view.chosenRow, -1);
    EXPECT_TRUE(view.playersPage.players.isEmpty() && view.bestsPage.bests.isEmpty() && view.gamesPage.games.isEmpty());
}
