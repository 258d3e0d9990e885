// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ResultsSummary.h"

#include "files/ResultsDatabase.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Which of two wins of one setting is the better.
bool betterWin(const StoredGame &a, const StoredGame &b)
{
    // An absent delay counts as 0, so it ranks ahead of a delay of 500.
    const int delayA = a.game.startDelayMs.value_or(0);
    const int delayB = b.game.startDelayMs.value_or(0);
    if (delayA != delayB)
        return delayA < delayB;
    // The values differ, so at most one is empty: the win with a measured median goes first, and
    // both can be dereferenced below.
    if (a.medianReactionUs != b.medianReactionUs) {
        if (!a.medianReactionUs || !b.medianReactionUs)
            return a.medianReactionUs.has_value();
        return *a.medianReactionUs < *b.medianReactionUs;
    }
    // The lower id breaks a full tie, so the pick does not depend on the order of the scan.
    return a.id < b.id;
}

}  // namespace

// Takes its own copy because sorting reorders the list.
std::optional<qint64> ResultsSummary::median(QList<qint64> times)
{
    if (times.isEmpty())
        return std::nullopt;
    std::sort(times.begin(), times.end());
    const qsizetype middle = times.size() / 2;
    // An even count averages the middle two in whole numbers: 100, 200, 301, 400 gives 501 / 2 =
    // 250.
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

FileResult ResultsSummary::overview(ResultsDatabase &db, int newestLimit, ResultsOverview &overview)
{
    overview = ResultsOverview();
    std::map<QString, PlayerSummary> players;
    // Key: player, lane count (-1 unknown), random delay.
    std::map<std::tuple<QString, int, bool>, StoredGame> bests;
    // The streaks follow the order in which games arrive: wins add up until a loss sets the
    // current streak to 0. Any other outcome counts in `games` but leaves the streak alone.
    FileResult result = db.forEachGame([&](const StoredGame &stored) {
        const GameRecord &game = stored.game;
        PlayerSummary &summary = players[game.player];
        summary.player = game.player;
        ++summary.games;
        if (game.outcome == GameOutcome::Won) {
            ++summary.wins;
            ++summary.currentStreak;
            summary.longestStreak = std::max(summary.longestStreak, summary.currentStreak);
            // The fallback of -1 keeps an absent delay apart from a stored 0, which alone makes
            // the last part of the key true.
            const auto key = std::make_tuple(game.player, game.lanes.value_or(-1), game.startDelayMs.value_or(-1) == 0);
            const auto found = bests.find(key);
            if (found == bests.end())
                bests.emplace(key, stored);
            else if (betterWin(stored, found->second))
                found->second = stored;
        } else if (game.outcome == GameOutcome::Lost) {
            ++summary.losses;
            summary.currentStreak = 0;
        }
    });
    if (!result)
        return result;
    std::map<QString, QList<qint64>> reactions;
    result = db.forEachLitReaction(
        [&](const QString &player, qint64 reactionUs) { reactions[player].append(reactionUs); });
    if (!result)
        return result;
    // Goes by players with games, so reactions under any other name are left out. A player without
    // reactions gets an empty list here, and so no median or best.
    for (auto &[name, summary] : players) {
        // Only decided games count: 3 wins, 1 loss and 2 other games give 0.75. The check avoids
        // dividing by zero.
        if (summary.wins + summary.losses > 0)
            summary.winRate = double(summary.wins) / double(summary.wins + summary.losses);
        const QList<qint64> &times = reactions[name];
        summary.medianReactionUs = median(times);
        if (!times.isEmpty())
            summary.bestReactionUs = *std::min_element(times.begin(), times.end());
        overview.players.append(summary);
    }
    // The map's order carries over: by player, then lanes with unknown (-1) first, then false
    // before true.
    for (const auto &[key, game] : bests) {
        const auto &[player, lanes, random] = key;
        overview.bests.append({player, lanes < 0 ? std::nullopt : std::optional<int>(lanes), random, game});
    }
    return db.newestGames(newestLimit, overview.newestGames);
}

FileResult ResultsSummary::player(ResultsDatabase &db, const QString &player, PlayerDetail &detail)
{
    detail = PlayerDetail();
    FileResult result = db.forEachGame([&](const StoredGame &stored) {
        if (stored.game.player == player && stored.game.outcome == GameOutcome::Lost && stored.game.lostLane)
            ++detail.lossesByLane[*stored.game.lostLane];
    });
    if (!result)
        return result;
    // Runs after the losses are counted, so if this scan fails, `detail` already holds them.
    return db.forEachLitReaction([&](const QString &name, qint64 reactionUs) {
        if (name == player)
            detail.reactionsUs.append(reactionUs);
    });
}
