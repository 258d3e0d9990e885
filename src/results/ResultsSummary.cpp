// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsSummary.h"

#include "results/ResultsDatabase.h"

#include <algorithm>

// Works out the figures of the results window from the totals, ranked times and records that
// ResultsDatabase hands over. overview() and player() each empty their output, then do their reads
// inside one inSnapshot() call and hand on the first failure, so after a failure the output may be
// partly filled. overview() passes each player's totals through summaryOf(), which asks only for
// the one or two middle times and the fastest, and never loads the whole list.
std::optional<qint64> ResultsSummary::median(QList<qint64> times)
{
    return medianOf(std::move(times));
}

FileResult ResultsSummary::overview(ResultsDatabase &db, int newestLimit, ResultsOverview &overview)
{
    overview = ResultsOverview();
    // One snapshot: the press counts read with the totals are the ones the
    // ranks are taken in, whatever another copy records meanwhile.
    return db.inSnapshot([&]() -> FileResult {
        QList<ResultsDatabase::PlayerTotals> players;
        // The totals are gathered into a list first; sorting and the further queries for each
        // player start once this walk has ended.
        FileResult result
            = db.forEachPlayer([&](const ResultsDatabase::PlayerTotals &totals) { players.append(totals); });
        if (!result)
            return result;
        std::sort(players.begin(), players.end(), [](const auto &a, const auto &b) { return a.player < b.player; });
        for (const ResultsDatabase::PlayerTotals &totals : std::as_const(players)) {
            PlayerSummary summary;
            if (result = summaryOf(db, totals, summary); !result)
                return result;
            overview.players.append(summary);
        }
        QList<int> laneCounts;
        if (result = db.recordLaneCounts(laneCounts); !result)
            return result;
        for (const int lanes : std::as_const(laneCounts)) {
            // operator[] adds the page for this lane count, and the records are read straight into
            // it. Offset 0 with limit -1 asks for the whole ranking.
            if (result = db.records(lanes, 0, -1, overview.records[lanes]); !result)
                return result;
        }
        return db.newestGames(newestLimit, overview.newestGames);
    });
}

FileResult ResultsSummary::summaryOf(ResultsDatabase &db, const ResultsDatabase::PlayerTotals &totals,
                                     PlayerSummary &summary)
{
    // Filled by position, in the order PlayerSummary declares its fields: the 0 is winRate, the
    // two empty braces the reaction figures. A field added in the middle of the struct shifts
    // every value after it.
    summary = {totals.player,        totals.games, totals.wins, totals.losses, 0, totals.currentStreak,
               totals.longestStreak, {},           {}};
    // With 3 wins, 1 loss and 5 games the rate is 3 / 4 = 0.75: the dropped game is left out. The
    // check also keeps 0 / 0 away.
    if (totals.wins + totals.losses > 0)
        summary.winRate = double(totals.wins) / double(totals.wins + totals.losses);
    if (const qint64 count = totals.reactions; count > 0) {
        // Ranks count from 0. For 5 times this reads 1 from rank 2; for 6 it reads 2 from rank 2,
        // so ranks 2 and 3. A player with no counted press skips the block and both figures stay
        // empty.
        QList<qint64> times;
        // The middle one of an odd count, the middle two of an even one.
        if (const FileResult read = db.rankedReactions(totals.player, (count - 1) / 2, 2 - count % 2, times); !read)
            return read;
        summary.medianReactionUs = median(times);
        if (const FileResult read = db.rankedReactions(totals.player, 0, 1, times); !read)
            return read;
        if (!times.isEmpty())
            summary.bestReactionUs = times.front();
    }
    return {};
}

FileResult ResultsSummary::player(ResultsDatabase &db, const QString &player, PlayerDetail &detail)
{
    detail = PlayerDetail();
    return db.inSnapshot([&]() -> FileResult {
        if (FileResult result = db.lossesByLaneCount(player, detail.lossesByLaneCount); !result)
            return result;
        if (FileResult result = db.cleanGameMedians(player, detail.cleanGameMediansUs); !result)
            return result;
        return db.rankedReactions(player, 0, -1, detail.reactionsUs);
    });
}
