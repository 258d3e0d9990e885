// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The history log taken into the results database, once: where the log
// exists and the database does not yet, the games the log tells of become
// games of the database. After a name line ("name :> dd.mm.yyyy hh:mm:ss"),
// each victory line is a won game and each defeat line a lost game on its
// lane, of that player, started at that line's date and time, with the lane
// count and starting delay of the last settings line since it where there
// is one; source "imported", no presses. The lines are read as
// files/HistoryLine writes them.
//
// Anything else is skipped: lines before the first name line, lines over
// 4 KB or holding a NUL, lines the program never writes (a name line of no
// real date or time among them), the holes of a sparse file (jumped over,
// never read), a last line with no line end. Each skipped line ends the run
// of the name line before it, as it may be what is left of another name
// line: the games up to the next name line that can be read are no known
// player's, and are not taken in. A value the game was never played with
// is unknown: a lane count other than 3 to 12, a delay other than 0 or 10 to
// 500 (what the settings dialog applies), a defeat on a lane the game had
// not.
//
// It goes in steps of a bounded number of bytes, each in one transaction
// that also saves how far it got, so memory stays bounded for a log of any
// size, the file thread takes other jobs between the steps, and a run that
// ends half way leaves the rest to the next. The log is opened read-only
// and never written; a log appended to meanwhile is taken in only up to
// where it ended when the import began.

#include "files/FileResult.h"
#include "files/LockedFolder.h"
#include "results/GameRecord.h"
#include "results/ResultsDatabase.h"

#include <QByteArrayView>

class HistoryImport
{
public:
    static constexpr qint64 kStepBytes = 256 * 1024;
    static constexpr qsizetype kMaxLineBytes = 4096;

    // Where a step got to, for the results window's progress.
    struct Progress
    {
        qint64 offset = 0;
        qint64 end = 0;
        bool done = false;
        qint64 bytesRead = 0;  // by this step
    };

    // At start: where the database `db` is to be made in and the log is
    // there with something in it, makes the database and begins the import;
    // where an import was begun and not finished, goes on with it. False
    // when there is nothing to take in.
    static FileResult begin(ResultsDatabase &db, const QString &folder, const QString &databaseName,
                            const FilePlace &log, bool &importing);

    // One step of at most `stepBytes` bytes of the log.
    static FileResult step(ResultsDatabase &db, const FilePlace &log, Progress &progress,
                           qint64 stepBytes = kStepBytes);

    // The complete lines at the start of `bytes`, which begin at
    // state.offset: the games they end, and the state moved past them. A
    // line cut off by the end of `bytes` is left for the next call, unless
    // `atEnd` (the log ends there) or it is too long already.
    static QList<ResultsDatabase::ImportedGame> takeLines(QByteArrayView bytes, bool atEnd,
                                                          ResultsDatabase::ImportState &state);

private:
    struct LineCache;
    static void takeLine(QByteArrayView line, ResultsDatabase::ImportState &state, LineCache &cache,
                         QList<ResultsDatabase::ImportedGame> &games);
};
