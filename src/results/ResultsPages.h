// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results window's tables read a page at a time on the file thread:
// first how many rows each has and the first page of each, in one
// snapshot, then any page the window shows. What is read this way does not
// grow with the number of players or games; the figures are those of
// ResultsSummary. The records are read one lane count at a time.

#include "files/FileResult.h"
#include "results/ResultsSummary.h"

#include <QList>
#include <QString>

class ResultsDatabase;

enum class ResultsView { Players, Records, Games };

// Rows of one table from its row `first`; only that table's list is filled.
struct ResultsPage
{
    qint64 first = 0;
    QList<PlayerSummary> players;  // by name
    QList<PersonalBest> records;   // of one lane count, as they rank
    QList<StoredGame> games;       // newest first
};

// One lane count's records: how many, and the first page.
struct RecordsView
{
    QList<int> laneCounts;  // every lane count that has records, fewest lanes first
    int lanes = 0;          // the one read; 0 where there is none
    qint64 count = 0;
    ResultsPage page;
};

struct ResultsFirstView
{
    // The rows of each table; the games are the newest `newestLimit`.
    qint64 players = 0;
    qint64 games = 0;
    qint64 newestGameId = -1;
    // The row of the player asked for among the players; -1 when not there.
    qint64 chosenRow = -1;
    ResultsPage playersPage;
    RecordsView records;
    ResultsPage gamesPage;
};

class ResultsPages
{
public:
    // `recordLanes`: the lane count whose records to read, where it has
    // any; else (and for 0) the newest game's, where it has any; else the
    // fewest lanes that have any.
    static FileResult firstView(ResultsDatabase &db, const QString &chosenPlayer, int recordLanes, int pageRows,
                                int newestLimit, ResultsFirstView &view);
    static FileResult records(ResultsDatabase &db, int lanes, int pageRows, RecordsView &view);
    // At most `count` rows of the table from `first`, none past the newest
    // `newestLimit` games; the records of `recordLanes`.
    static FileResult page(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                           int recordLanes, ResultsPage &page);

private:
    // These inside a snapshot already begun.
    static FileResult readRecords(ResultsDatabase &db, int lanes, int pageRows, RecordsView &view);
    static FileResult readPage(ResultsDatabase &db, ResultsView view, qint64 first, int count, int newestLimit,
                               int recordLanes, ResultsPage &page);
};
