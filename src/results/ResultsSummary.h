// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the results window shows, read on the file thread from what the
// database keeps up as games are recorded (each player's totals, the
// reaction times in order, the records), so that it takes a few steps a
// player however many games there are. Only presses that count as
// reactions (GameRecorder.h) make a reaction figure.
//
// - Per player: games (all of them, dropped ones included), wins, losses,
//   win rate (wins of the games won or lost: a dropped game counts neither
//   way), the current and the longest winning streak (a win extends one, a
//   loss breaks it, a dropped game does neither), and the median and best
//   reaction.
// - Records, a page per lane count: each player's best win for each
//   starting delay (random a delay of its own), a clean win or an imported
//   win whose settings are known, ranked as ResultsDatabase::records() says.
// - For one player: every reaction time (for a histogram), the median
//   reaction of each clean game over time, and how many games were lost on
//   each lane, for each lane count.

#include "files/FileResult.h"
#include "results/GameRecord.h"
#include "results/ResultsDatabase.h"

#include <QDateTime>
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

struct ResultsOverview
{
    QList<PlayerSummary> players;            // by name
    QMap<int, QList<PersonalBest>> records;  // lane count -> its records as they rank
    QList<StoredGame> newestGames;           // newest first
};

struct PlayerDetail
{
    QList<qint64> reactionsUs;  // counted presses, fastest first
    // Each clean game's median reaction, with when it began, oldest first.
    QList<std::pair<QDateTime, qint64>> cleanGameMediansUs;
    // lane count -> lane counted from the top -> games lost there
    QMap<int, QMap<int, int>> lossesByLaneCount;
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

    // The median of unsorted times (the mean of the middle two of an even count).
    static std::optional<qint64> median(QList<qint64> times);
};
