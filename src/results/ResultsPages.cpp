// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsPages.h"

#include "results/ResultsDatabase.h"

#include <algorithm>

// Reads the results window's tables a bounded page at a time. Each public call opens one snapshot
// and leaves the reading to readRecords() and readPage(), which must run inside it and begin none
// of their own. The output is cleared before it is filled, and the first read that fails ends the
// call with its result, so after a failure the view may be partly filled.
FileResult ResultsPages::firstView(ResultsDatabase &db, const QString &chosenPlayer, int recordLanes, int pageRows,
                                   int newestLimit, ResultsFirstView &view)
{
    view = ResultsFirstView();
    // One snapshot: the counts are those of the rows read with them.
    return db.inSnapshot([&]() -> FileResult {
        FileResult result = db.countPlayers(view.players);
        if (result)
            result = db.countNewestGames(newestLimit, view.games, view.newestGameId);
        // With no name given the lookup is skipped and chosenRow stays -1.
        if (result && !chosenPlayer.isEmpty())
            result = db.playerRow(chosenPlayer, view.chosenRow);
        if (result)
            result = readPage(db, ResultsView::Players, 0, pageRows, newestLimit, 0, view.playersPage);
        if (result)
            result = readRecords(db, recordLanes, pageRows, view.records);
        if (result)
            result = readPage(db, ResultsView::Games, 0, pageRows, newestLimit, 0, view.gamesPage);
        return result;
    });
}

FileResult ResultsPages::records(ResultsDatabase &db, int lanes, int pageRows, RecordsView &view)
{
    return db.inSnapshot([&] { return readRecords(db, lanes, pageRows, view); });
}

FileResult ResultsPages::readRecords(ResultsDatabase &db, int lanes, int pageRows, RecordsView &view)
{
    view = RecordsView();
    if (FileResult read = db.recordLaneCounts(view.laneCounts); !read || view.laneCounts.isEmpty())
        return read;
    if (!view.laneCounts.contains(lanes)) {
        std::optional<int> newest;
        if (FileResult read = db.newestGameLanes(newest); !read)
            return read;
        // Asked for 5 lanes with records for 4, 6 and 8, this takes 6 when the newest game had 6,
        // and 4 when it had 10 or `newest` is empty. front() relies on the empty list having
        // returned above.
        lanes = newest && view.laneCounts.contains(*newest) ? *newest : view.laneCounts.front();
    }
    view.lanes = lanes;
    if (FileResult read = db.countRecords(lanes, view.count); !read)
        return read;
    return readPage(db, ResultsView::Records, 0, pageRows, 0, lanes, view.page);
}

FileResult ResultsPages::page(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                              int recordLanes, ResultsPage &page)
{
    return db.inSnapshot([&] { return readPage(db, view, first, count, newestLimit, recordLanes, page); });
}

FileResult ResultsPages::readPage(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                                  int recordLanes, ResultsPage &page)
{
    page = ResultsPage();
    // A negative start is read as row 0, and page.first gives the row really used.
    first = std::max<qint64>(first, 0);
    page.first = first;
    switch (view) {
    case ResultsView::Players: {
        QList<ResultsDatabase::PlayerTotals> players;
        if (const FileResult read = db.playersByName(first, count, players); !read)
            return read;
        for (const ResultsDatabase::PlayerTotals &totals : std::as_const(players)) {
            PlayerSummary summary;
            if (const FileResult read = ResultsSummary::summaryOf(db, totals, summary); !read)
                return read;
            page.players.append(summary);
        }
        return {};
    }
    case ResultsView::Records: return db.records(recordLanes, first, count, page.records);
    case ResultsView::Games:
        // With a limit of 100 and a first row of 90, a count of 25 shrinks to 10; from row 120 the
        // difference is -20 and 0 rows are asked for. `count` must not be negative, as std::clamp
        // needs its bounds in order.
        return db.newestGames(first, std::clamp<qint64>(newestLimit - first, 0, count), page.games);
    }
    return {};
}
