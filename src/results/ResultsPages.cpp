// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsPages.h"

#include "results/ResultsDatabase.h"

#include <algorithm>

FileResult ResultsPages::firstView(ResultsDatabase &db, const QString &chosenPlayer, int pageRows, int newestLimit,
                                   ResultsFirstView &view)
{
    view = ResultsFirstView();
    // One snapshot: the counts are those of the rows read with them.
    return db.inSnapshot([&]() -> FileResult {
        FileResult result = db.countPlayers(view.players);
        if (result)
            result = db.countBestWins(view.bests);
        if (result)
            result = db.countNewestGames(newestLimit, view.games, view.newestGameId);
        if (result && !chosenPlayer.isEmpty())
            result = db.playerRow(chosenPlayer, view.chosenRow);
        if (result)
            result = readPage(db, ResultsView::Players, 0, pageRows, newestLimit, view.playersPage);
        if (result)
            result = readPage(db, ResultsView::Bests, 0, pageRows, newestLimit, view.bestsPage);
        if (result)
            result = readPage(db, ResultsView::Games, 0, pageRows, newestLimit, view.gamesPage);
        return result;
    });
}

FileResult ResultsPages::page(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                              ResultsPage &page)
{
    return db.inSnapshot([&] { return readPage(db, view, first, count, newestLimit, page); });
}

FileResult ResultsPages::readPage(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                                  ResultsPage &page)
{
    page = ResultsPage();
    first = std::max<qint64>(first, 0);
    page.first = first;
    {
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
        case ResultsView::Bests: {
            QList<StoredGame> games;
            if (const FileResult read = db.bestWins(first, count, games); !read)
                return read;
            for (const StoredGame &game : std::as_const(games))
                page.bests.append(ResultsSummary::bestOf(game));
            return {};
        }
        case ResultsView::Games:
            return db.newestGames(first, std::clamp<qint64>(newestLimit - first, 0, count), page.games);
        }
        return {};
    }
}
