// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/ResultsSchema.h"

namespace {

// Version 1: the games and their presses. A game's reaction figures are
// kept with it, so the window's tables need not read every press.
constexpr const char *kSchemaV1 = R"sql(
CREATE TABLE games (
    id INTEGER PRIMARY KEY,
    player TEXT NOT NULL,
    started TEXT NOT NULL,
    source TEXT NOT NULL CHECK (source IN ('played', 'imported')),
    lanes INTEGER,
    start_delay_ms INTEGER,
    outcome TEXT NOT NULL CHECK (outcome IN ('won', 'lost', 'dropped')),
    lanes_climbed INTEGER,
    lost_lane INTEGER,
    duration_ms INTEGER,
    median_reaction_us INTEGER,
    best_reaction_us INTEGER
);
CREATE TABLE presses (
    game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
    press INTEGER NOT NULL,
    lane INTEGER NOT NULL,
    delay_ms INTEGER NOT NULL,
    phase TEXT NOT NULL CHECK (phase IN ('lit', 'dark')),
    reaction_us INTEGER NOT NULL,
    PRIMARY KEY (game, press)
) WITHOUT ROWID;
CREATE TABLE history_import (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    log_offset INTEGER NOT NULL,
    log_end INTEGER NOT NULL,
    skipping INTEGER NOT NULL,
    player TEXT,
    started TEXT,
    lanes INTEGER,
    start_delay_ms INTEGER,
    done INTEGER NOT NULL
);
CREATE INDEX games_by_player ON games (player, id);
CREATE INDEX games_by_setting ON games (lanes, start_delay_ms, outcome);

-- What the results window shows first, kept up as games are recorded, so
-- that opening it reads a few rows a player instead of every game and
-- press: each player's totals and streaks (in the order the games were
-- recorded), and each player's lit reaction times in order, from which a
-- median or the best is one step into the index. The reactions name their
-- player by number, which keeps them at about half the size of the presses.
CREATE TABLE players (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    games INTEGER NOT NULL DEFAULT 0,
    wins INTEGER NOT NULL DEFAULT 0,
    losses INTEGER NOT NULL DEFAULT 0,
    current_streak INTEGER NOT NULL DEFAULT 0,
    longest_streak INTEGER NOT NULL DEFAULT 0,
    lit_presses INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE lit_reactions (
    player INTEGER NOT NULL,
    reaction_us INTEGER NOT NULL,
    game INTEGER NOT NULL,
    press INTEGER NOT NULL,
    PRIMARY KEY (player, reaction_us, game, press)
) WITHOUT ROWID;
-- The best wins are ranked in this index's order alone.
CREATE INDEX wins_by_setting ON games (player, coalesce(lanes, -1), coalesce(start_delay_ms, -1) = 0,
    coalesce(start_delay_ms, 0), median_reaction_us IS NULL, median_reaction_us, id) WHERE outcome = 'won';
-- A dropped game neither extends nor breaks a streak.
CREATE TRIGGER game_into_players AFTER INSERT ON games BEGIN
    INSERT INTO players (name) VALUES (NEW.player) ON CONFLICT (name) DO NOTHING;
    UPDATE players SET
        games = games + 1,
        wins = wins + (NEW.outcome = 'won'),
        losses = losses + (NEW.outcome = 'lost'),
        current_streak = CASE NEW.outcome WHEN 'won' THEN current_streak + 1 WHEN 'lost' THEN 0
                         ELSE current_streak END,
        longest_streak = max(longest_streak, current_streak + (NEW.outcome = 'won'))
    WHERE name = NEW.player;
END;
CREATE TRIGGER lit_press_into_reactions AFTER INSERT ON presses WHEN NEW.phase = 'lit' BEGIN
    UPDATE players SET lit_presses = lit_presses + 1
        WHERE name = (SELECT player FROM games WHERE id = NEW.game);
    INSERT INTO lit_reactions (player, reaction_us, game, press)
        SELECT players.id, NEW.reaction_us, NEW.game, NEW.press
        FROM games JOIN players ON players.name = games.player WHERE games.id = NEW.game;
END;
)sql";

// Version 2: presses that count as reactions told from anticipations, and
// the records. The presses and games of version 1 are all kept.
constexpr const char *kSchemaV2 = R"sql(
-- Whether a press counts as a reaction (1) or not (0: an anticipation, or
-- a press on a dark lane); NULL for a press kept before the two were told
-- apart, which cannot say whether its lane had been shown lit.
ALTER TABLE presses ADD COLUMN counted INTEGER CHECK (counted IN (0, 1));
-- Whether every hit of the game counted; NULL where that is not known (the
-- games kept before, the imported ones).
ALTER TABLE games ADD COLUMN clean INTEGER CHECK (clean IN (0, 1));
-- The figures kept before were taken over every press on a lit lane,
-- anticipations among them; none of those presses is known to be a
-- reaction, so none of them has a reaction figure now.
UPDATE games SET median_reaction_us = NULL, best_reaction_us = NULL
    WHERE median_reaction_us IS NOT NULL OR best_reaction_us IS NOT NULL;

-- Each player's reaction times in order and how many there are: the
-- counted presses only. Rebuilt empty, as no press kept before counts.
DROP TRIGGER lit_press_into_reactions;
DROP TABLE lit_reactions;
ALTER TABLE players RENAME COLUMN lit_presses TO reactions;
UPDATE players SET reactions = 0 WHERE reactions <> 0;
CREATE TABLE reaction_times (
    player INTEGER NOT NULL,
    reaction_us INTEGER NOT NULL,
    game INTEGER NOT NULL,
    press INTEGER NOT NULL,
    PRIMARY KEY (player, reaction_us, game, press)
) WITHOUT ROWID;
CREATE TRIGGER counted_press_into_reaction_times AFTER INSERT ON presses WHEN NEW.counted = 1 BEGIN
    UPDATE players SET reactions = reactions + 1
        WHERE name = (SELECT player FROM games WHERE id = NEW.game);
    INSERT INTO reaction_times (player, reaction_us, game, press)
        SELECT players.id, NEW.reaction_us, NEW.game, NEW.press
        FROM games JOIN players ON players.name = games.player WHERE games.id = NEW.game;
END;

-- Each player's best win for each lane count and starting delay (0, a
-- random delay, a setting of its own): a clean win (every hit a reaction),
-- or an imported win whose settings are known. The best is the one of the
-- lower median reaction, a win without one (an imported win) losing to one
-- with, the earlier one where they tie. Read a lane count at a time in the
-- order of the records' pages: the fixed delays from the lowest, then
-- random; in each, from the lowest median.
DROP INDEX wins_by_setting;
CREATE TABLE records (
    player TEXT NOT NULL,
    lanes INTEGER NOT NULL,
    start_delay_ms INTEGER NOT NULL,
    game INTEGER NOT NULL,
    median_reaction_us INTEGER,
    PRIMARY KEY (player, lanes, start_delay_ms)
) WITHOUT ROWID;
CREATE INDEX records_by_rank ON records (lanes, start_delay_ms = 0, start_delay_ms,
    median_reaction_us IS NULL, median_reaction_us, game);
INSERT INTO records (player, lanes, start_delay_ms, game)
    SELECT player, lanes, start_delay_ms, min(id) FROM games
    WHERE outcome = 'won' AND source = 'imported' AND lanes IS NOT NULL AND start_delay_ms IS NOT NULL
    GROUP BY player, lanes, start_delay_ms;
CREATE TRIGGER game_into_records AFTER INSERT ON games
    WHEN NEW.outcome = 'won' AND NEW.lanes IS NOT NULL AND NEW.start_delay_ms IS NOT NULL
        AND (NEW.clean = 1 OR NEW.source = 'imported') BEGIN
    INSERT INTO records (player, lanes, start_delay_ms, game, median_reaction_us)
        VALUES (NEW.player, NEW.lanes, NEW.start_delay_ms, NEW.id, NEW.median_reaction_us)
        ON CONFLICT (player, lanes, start_delay_ms) DO UPDATE
        SET game = excluded.game, median_reaction_us = excluded.median_reaction_us
        WHERE excluded.median_reaction_us IS NOT NULL
            AND (records.median_reaction_us IS NULL OR excluded.median_reaction_us < records.median_reaction_us);
END;
)sql";

}  // namespace

// The steps in version order: index 0 makes version 1, index 1 takes that to version 2. The second
// works only on what the first leaves, since it alters presses, games and players and drops a
// trigger, a table and an index by name. A further change therefore goes in as a new step at the
// end; an edit to a step that a database has already been through would reach new databases and
// not that one.
const QList<const char *> &resultsSchemaSteps()
{
    // Insert triggers in these steps keep the derived tables. Over the games won, won, dropped,
    // won, lost, current_streak goes 1, 2, 2, 3, 0 and longest_streak ends at 3; the right-hand
    // sides of that UPDATE see the row as it was, hence the 1 added again for a win. In version 2
    // a records row without a median gives way to a win at 250000 us, and that one to a win at
    // 240000, while a second win at 240000 or one without a median changes nothing.
    static const QList<const char *> steps {kSchemaV1, kSchemaV2};
    // The steps set rules for whoever writes to the tables. A game's row goes in before its
    // presses, as the press trigger finds the player through it, and with its median and `clean`
    // already set, as the records trigger reads both on insert only. No trigger runs on a delete,
    // so code that deletes games has to bring players, reaction_times and records in line itself;
    // the presses go by cascade only on a connection with foreign keys turned on.
    return steps;
}

// Gives the whole program one SchemaMigration, built from the list above on the first call, so a
// step added to that list needs no change here.
const SchemaMigration &resultsSchema()
{
    // Going through resultsSchemaSteps() makes sure the list exists before the schema is built
    // from it, whichever function is called first. The list is finished first and so is destroyed
    // after the schema at exit. A local static is initialised once even where two threads make the
    // first call together.
    static const SchemaMigration schema(resultsSchemaSteps());
    // The reference stays good until the program's statics are destroyed, so a caller may keep it
    // without a copy.
    return schema;
}
