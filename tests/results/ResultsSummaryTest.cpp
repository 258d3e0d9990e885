// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the results window shows, from games recorded in a real database:
// each player's figures and streaks (a dropped game neither extends nor
// breaks one), the records of each lane count, and one player's reactions,
// clean games and lanes lost on.

#include "results/ResultsSummary.h"

#include "results/ResultsDatabase.h"

#include "TempDir.h"

#include <gtest/gtest.h>

// A failed comparison shows the figures, not the object's bytes.
void PrintTo(const PlayerSummary &s, std::ostream *out)
{
    const auto us = [](std::optional<qint64> v) { return v ? std::to_string(*v) : std::string("none"); };
    *out << "{" << s.player.toStdString() << ": games " << s.games << ", wins " << s.wins << ", losses " << s.losses
         << ", rate " << s.winRate << ", streak " << s.currentStreak << "/" << s.longestStreak << ", median "
         << us(s.medianReactionUs) << " us, best " << us(s.bestReactionUs) << " us}";
}

namespace {

// A game of `player` with one lit press of `reactionMs` per entry.
GameRecord SummaryGame(const QString &player, GameOutcome outcome, int lanes, int delayMs, QList<int> reactionsMs = {},
                       std::optional<int> lostLane = std::nullopt)
{
    GameRecord game;
    game.player = player;
    game.started = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    game.lanes = lanes;
    game.startDelayMs = delayMs;
    game.outcome = outcome;
    game.lostLane = lostLane;
    for (const int ms : reactionsMs)
        game.presses.append({1, delayMs, PressPhase::Lit, ms * 1000, true});
    if (outcome == GameOutcome::Lost)
        game.presses.append({lostLane.value_or(1), delayMs, PressPhase::Dark, 1000, false});
    return game;
}

}  // namespace

TEST(ResultsSummary, PlayersStreaksBestsAndOnePlayersPlots)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    const QString anna = QStringLiteral("Аня");
    const QString boris = QStringLiteral("Борис");
    const QList<GameRecord> games {
        SummaryGame(anna, GameOutcome::Won, 4, 200, {300}),       // 1
        SummaryGame(anna, GameOutcome::Won, 4, 150, {400}),       // 2
        SummaryGame(boris, GameOutcome::Lost, 5, 100, {}, 2),     // 3
        SummaryGame(anna, GameOutcome::Won, 4, 150, {350}),       // 4: same delay, lower median
        SummaryGame(anna, GameOutcome::Lost, 4, 150, {}, 3),      // 5: breaks the streak of three
        SummaryGame(boris, GameOutcome::Lost, 5, 100, {200}, 2),  // 6
        SummaryGame(anna, GameOutcome::Won, 4, 0, {500, 100}),    // 7: random delay, median 300
        SummaryGame(anna, GameOutcome::Dropped, 4, 100, {50}),    // 8: neither extends nor breaks
        SummaryGame(anna, GameOutcome::Won, 4, 0, {450}),         // 9
        SummaryGame(boris, GameOutcome::Lost, 5, 100, {}, 3),     // 10
        SummaryGame(anna, GameOutcome::Won, 6, 300, {}),          // 11: no lit press at all
    };
    for (const GameRecord &game : games)
        ASSERT_TRUE(db.record(game));

    ResultsOverview overview;
    ASSERT_TRUE(ResultsSummary::overview(db, 3, overview));

    ASSERT_EQ(overview.players.size(), 2);
    const PlayerSummary &a = overview.players[0];
    EXPECT_EQ(a.player, anna);
    EXPECT_EQ(a.games, 8);
    EXPECT_EQ(a.wins, 6);
    EXPECT_EQ(a.losses, 1);
    EXPECT_DOUBLE_EQ(a.winRate, 6.0 / 7.0);
    EXPECT_EQ(a.longestStreak, 3);
    EXPECT_EQ(a.currentStreak, 3);
    // 50 100 300 350 400 450 500: the dropped game's press counts too.
    EXPECT_EQ(a.medianReactionUs, 350'000);
    EXPECT_EQ(a.bestReactionUs, 50'000);
    const PlayerSummary &b = overview.players[1];
    EXPECT_EQ(b, (PlayerSummary {boris, 3, 0, 3, 0.0, 0, 0, 200'000, 200'000}));

    // A page per lane count; in each, the fixed delays from the lowest and
    // random last, the lower median first.
    QStringList records;
    for (auto it = overview.records.cbegin(); it != overview.records.cend(); ++it)
        for (const PersonalBest &record : it.value())
            records.append(QStringLiteral("%1: %2 #%3 %4 %5")
                               .arg(it.key())
                               .arg(record.game.game.startDelayMs.value_or(-1))
                               .arg(record.place)
                               .arg(record.game.game.player)
                               .arg(record.game.id));
    EXPECT_EQ(records, QStringList({"4: 150 #1 Аня 4", "4: 200 #1 Аня 1", "4: 0 #1 Аня 7", "6: 300 #1 Аня 11"}));

    ASSERT_EQ(overview.newestGames.size(), 3);
    EXPECT_EQ(overview.newestGames[0].id, 11);
    EXPECT_EQ(overview.newestGames[2].id, 9);

    PlayerDetail detail;
    ASSERT_TRUE(ResultsSummary::player(db, boris, detail));
    EXPECT_EQ(detail.reactionsUs, QList<qint64>({200'000}));
    EXPECT_EQ(detail.lossesByLaneCount, (QMap<int, QMap<int, int>> {{5, {{2, 2}, {3, 1}}}}));
    // Only game 6 had a reaction, and every hit of it was one.
    ASSERT_EQ(detail.cleanGameMediansUs.size(), 1);
    EXPECT_EQ(detail.cleanGameMediansUs.front().second, 200'000);
}

// The figures are kept up beside the games: a player whose results were
// removed and who plays again starts from nothing, and the others keep theirs.
TEST(ResultsSummary, APlayerRemovedStartsAgainFromNothing)
{
    TempDir dir;
    ResultsDatabase db;
    ASSERT_TRUE(db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite));
    const QString anna = QStringLiteral("Аня");
    const QString boris = QStringLiteral("Борис");
    // Anna last: the number she was known by could be given to her again.
    for (const GameRecord &game :
         {SummaryGame(boris, GameOutcome::Won, 5, 100, {100, 200}),
          SummaryGame(boris, GameOutcome::Won, 5, 100, {400, 500}), SummaryGame(anna, GameOutcome::Won, 4, 200, {300}),
          SummaryGame(anna, GameOutcome::Lost, 4, 200, {}, 1)})
        ASSERT_TRUE(db.record(game));
    int removed = 0;
    ASSERT_TRUE(db.removePlayer(anna, &removed));
    EXPECT_EQ(removed, 2);
    qint64 again = 0;
    ASSERT_TRUE(db.record(SummaryGame(anna, GameOutcome::Won, 4, 300, {700}), &again));

    ResultsOverview overview;
    ASSERT_TRUE(ResultsSummary::overview(db, 10, overview));
    // Boris's four presses: the median of an even count is the mean of the middle two.
    EXPECT_EQ(overview.players,
              QList<PlayerSummary>(
                  {{anna, 1, 1, 0, 1.0, 1, 1, 700'000, 700'000}, {boris, 2, 2, 0, 1.0, 2, 2, 300'000, 100'000}}));
    QList<qint64> recordGames;
    for (const QList<PersonalBest> &records : std::as_const(overview.records))
        for (const PersonalBest &record : records)
            recordGames.append(record.game.id);
    EXPECT_EQ(recordGames, QList<qint64>({again, 1}));
    PlayerDetail detail;
    ASSERT_TRUE(ResultsSummary::player(db, anna, detail));
    EXPECT_EQ(detail.reactionsUs, QList<qint64>({700'000}));
    EXPECT_TRUE(detail.lossesByLaneCount.isEmpty());
}
