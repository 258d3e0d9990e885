// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ResultsV1.h"

#include "results/ResultsSchema.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// The rows, as version 1's insert wrote them: the game first, its presses
// after, each through the triggers that keep the players' totals and their
// lit reaction times.
constexpr const char *kGames = R"sql(
INSERT INTO games (id, player, started, source, lanes, start_delay_ms, outcome, lanes_climbed, lost_lane,
                   duration_ms, median_reaction_us, best_reaction_us) VALUES
    (1, 'Аня', '2025-03-01T18:00:00+03:00', 'played', 4, 200, 'won', 4, NULL, 1800, 185000, 5000),
    (2, 'Аня', '2025-03-01T18:01:00+03:00', 'played', 4, 200, 'lost', 1, 3, 900, 230000, 230000),
    (3, 'Борис', '2025-03-02T09:30:00+03:00', 'played', 5, 0, 'dropped', 1, NULL, 400, 90000, 90000),
    (4, 'a''b";--,c', '2024-12-31T23:59:59+03:00', 'imported', 5, 300, 'won', 5, NULL, NULL, NULL, NULL),
    (5, 'Старый', '2024-01-01T10:00:00+03:00', 'imported', NULL, NULL, 'won', NULL, NULL, NULL, NULL, NULL),
    (6, 'Старый', '2024-01-01T10:00:00+03:00', 'imported', 5, 300, 'lost', 2, 3, NULL, NULL, NULL),
    (7, 'Аня', '2024-06-01T12:00:00+03:00', 'imported', 4, 200, 'won', 4, NULL, NULL, NULL, NULL);
INSERT INTO presses (game, press, lane, delay_ms, phase, reaction_us) VALUES
    (1, 1, 4, 200, 'lit', 5000), (1, 2, 3, 188, 'lit', 120000), (1, 3, 2, 175, 'lit', 250000),
    (1, 4, 1, 160, 'lit', 300000),
    (2, 1, 4, 200, 'lit', 230000), (2, 2, 3, 187, 'dark', 40000),
    (3, 1, 5, 137, 'lit', 90000);
INSERT INTO history_import (id, log_offset, log_end, skipping, player, started, lanes, start_delay_ms, done)
    VALUES (1, 120, 120, 0, 'Старый', '2024-01-01T10:00:00+03:00', 5, 300, 1);
)sql";

// SQLite keeps this text on the connection and replaces it on later calls, so it is copied into a
// QString while the handle is still open.
QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

}  // namespace

// Opens or creates the file, switches it to WAL, builds the tables, then inserts the rows; the
// inserts need the tables the step before them makes. The first failure ends the run, and whatever
// was already written stays in the file.
bool makeResultsV1(const QString &path, QString *error)
{
    sqlite3 *db = nullptr;
    // The one way out on failure: it hands over the reason if the caller wants it and closes the
    // handle. Callers pass lastError(db) as the argument, so the message is read before the close.
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        sqlite3_close(db);
        return false;
    };
    // A failed open usually still yields a handle that holds the message and must be closed; if it
    // yields none, closing null does nothing.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return fail(lastError(db));
    // As version 1 made its files: WAL, then its one step.
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(lastError(db));
    // Only the first step of the list is taken, so steps added after it do not change what this
    // file looks like.
    const SchemaMigration versionOne({resultsSchemaSteps().front()});
    if (const FileResult made = versionOne.migrate(db, path); !made)
        return fail(made.errorString());
    // Runs the three inserts in order and stops at the first that fails.
    if (sqlite3_exec(db, kGames, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(lastError(db));
    sqlite3_close(db);
    return true;
}

// Game 2, for example, reads as "game|2|Аня|2025-03-01T18:01:00+03:00|played|4|200|lost|1|3|900".
// A file that cannot be opened gives an empty list.
QStringList resultsV1Rows(const QString &path)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    // The literal in each first column tells the tables' rows apart in the one list, and the ORDER
    // BY keeps their order stable between files.
    for (const char *sql :
         {"SELECT 'game', id, player, started, source, lanes, start_delay_ms, outcome, lanes_climbed, lost_lane, "
          "duration_ms FROM games ORDER BY id",
          "SELECT 'press', game, press, lane, delay_ms, phase, reaction_us FROM presses ORDER BY game, press",
          "SELECT 'player', name, games, wins, losses, current_streak, longest_streak FROM players ORDER BY name",
          "SELECT 'import', log_offset, log_end, skipping, player, started, lanes, start_delay_ms, done "
          "FROM history_import"}) {
        sqlite3_stmt *query = nullptr;
        // A table or column that is not there becomes a row of its own, so a comparison shows it.
        // A failed prepare leaves query null, with nothing to finalize.
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
            rows << QStringLiteral("cannot read: %1").arg(lastError(db));
            continue;
        }
        while (sqlite3_step(query) == SQLITE_ROW) {
            QStringList cells;
            // NULL is spelled out because its text would be a null pointer and read like an empty
            // string. The type is asked before the text, since fetching text may convert the
            // value.
            for (int column = 0; column < sqlite3_column_count(query); ++column)
                cells << (sqlite3_column_type(query, column) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, column))));
            rows << cells.join(u'|');
        }
        // sqlite3_close refuses to close a connection that still has an unfinalized statement.
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
}
