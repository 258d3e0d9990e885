// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the results window shows, read on the file thread from what the
// database keeps up as games are recorded (each player's totals, and the
// reaction times in order), so that it takes a few steps a player however
// many games there are.
//
// - Per player: games (all of them, dropped ones included), wins, losses,
//   win rate (wins of the games won or lost: a dropped game counts neither
//   way), the current and the longest winning streak (a win extends one, a
//   loss breaks it, a dropped game does neither), and the median and best
//   reaction over the player's presses on lit lanes.
// - Personal bests per setting: for each player, lane count and kind of
//   delay (a fixed one, or random as a setting of its own), the best win:
//   the lowest starting delay won, ties broken by the lower median reaction
//   (a win without one loses a tie), then by the earlier game.
// - For one player: every reaction time on a lit lane (for a histogram)
//   and how many games were lost on each lane.

#include "files/FileResult.h"
#include "results/GameRecord.h"
#include "results/ResultsDatabase.h"

#include <QList>
#include <QMap>
#include <QString>

struct PlayerSummary
{
    QString player;
    int games = 0;
    int wins = 0;
    int losses = 0;
    double winRate = 0;  // 0 to 1; 0 when no game was won or lost
    int currentStreak = 0;
    int longestStreak = 0;
    std::optional<qint64> medianReactionUs;
    std::optional<qint64> bestReactionUs;

    bool operator==(const PlayerSummary &) const = default;
};

struct PersonalBest
{
    QString player;
    std::optional<int> lanes;
    bool randomDelay = false;
    StoredGame game;  // the best win
};

struct ResultsOverview
{
    QList<PlayerSummary> players;   // by name
    QList<PersonalBest> bests;      // by player, lane count, fixed delay before random
    QList<StoredGame> newestGames;  // newest first
};

struct PlayerDetail
{
    QList<qint64> reactionsUs;    // lit presses, fastest first
    QMap<int, int> lossesByLane;  // lane counted from the top -> games lost there
};

class ResultsSummary
{
public:
    // The overview, with the newest `newestLimit` games.
    static FileResult overview(ResultsDatabase &db, int newestLimit, ResultsOverview &overview);
    static FileResult player(ResultsDatabase &db, const QString &player, PlayerDetail &detail);

    // One player's figures from the totals the database keeps.
    static FileResult summaryOf(ResultsDatabase &db, const ResultsDatabase::PlayerTotals &totals,
                                PlayerSummary &summary);
    // A best win as the window shows it.
    static PersonalBest bestOf(const StoredGame &game);

    // The median of unsorted times (the mean of the middle two of an even count).
    static std::optional<qint64> median(QList<qint64> times);
};
