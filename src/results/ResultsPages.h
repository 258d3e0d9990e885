// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results window's three tables read a page at a time on the file
// thread: first how many rows each has and the first page of each, in one
// snapshot, then any page the window shows. What is read this way does not
// grow with the number of players or games; the figures are those of
// ResultsSummary.

#include "files/FileResult.h"
#include "results/ResultsSummary.h"

#include <QList>
#include <QString>

class ResultsDatabase;

enum class ResultsView { Players, Bests, Games };

// Rows of one table from its row `first`; only that table's list is filled.
struct ResultsPage
{
    qint64 first = 0;
    QList<PlayerSummary> players;  // by name
    QList<PersonalBest> bests;     // by player, lane count, fixed delay before random
    QList<StoredGame> games;       // newest first
};

struct ResultsFirstView
{
    // The rows of each table; the games are the newest `newestLimit`.
    qint64 players = 0;
    qint64 bests = 0;
    qint64 games = 0;
    qint64 newestGameId = -1;
    // The row of the player asked for among the players; -1 when not there.
    qint64 chosenRow = -1;
    ResultsPage playersPage;
    ResultsPage bestsPage;
    ResultsPage gamesPage;
};

class ResultsPages
{
public:
    static FileResult firstView(ResultsDatabase &db, const QString &chosenPlayer, int pageRows, int newestLimit,
                                ResultsFirstView &view);
    // At most `count` rows of the table from `first`, none past the newest
    // `newestLimit` games.
    static FileResult page(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                           ResultsPage &page);

private:
    // page() inside a snapshot already begun.
    static FileResult readPage(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                               ResultsPage &page);
};
