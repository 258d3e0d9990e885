#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program's export beside a results database the game made: it
# makes nothing beside the file (no -wal, no -shm), whether the game has
# ended or still runs; and on a database with a damaged page it prints
# nothing at all, with status 1 and one line naming the file, rather than
# the rows before the page.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="the export"
db="$E2E_DIR/$E2E_RESULTS"
export_of() { env -u DISPLAY "$1/migunok" --export-results "$2"; }
# entries DIR: each entry with its inode, size and time of change.
entries() { (cd "$1" && stat -c '%n %i %s %y %z' -- * .[!.]* 2>/dev/null | sort) || true; }
rows() { tr -cd '\n' <"$1" | wc -c; }

e2e_start_tester 300
for _ in 1 2 3; do e2e_lose "$E2E_PID" 4; done
e2e_win "$E2E_PID" 4
games=$((3 + E2E_WIN_LINES))
has_games() { [ "$(export_of "$E2E_DIR" games | grep -c ',Tester,')" -ge "$games" ]; }
e2e_until 10 has_games || e2e_fail "the games were not recorded: $(export_of "$E2E_DIR" games)"

# While the game runs, its -wal and -shm are there: read through them (a
# reader marks in the -shm where it reads), nothing made.
names() { (cd "$1" && stat -c '%n %i' -- * .[!.]* 2>/dev/null | sort) || true; }
running=$(names "$E2E_DIR")
export_of "$E2E_DIR" games >"$E2E_TMP/running.csv" || e2e_miss "the export failed while the game ran"
[ "$(rows "$E2E_TMP/running.csv")" -eq $((games + 1)) ] || e2e_miss "the export while the game ran: $(cat "$E2E_TMP/running.csv")"
[ "$(names "$E2E_DIR")" = "$running" ] || e2e_miss "the export made files while the game ran: $(names "$E2E_DIR")"
e2e_close "$E2E_PID"

# The game has ended: the database alone, which the export leaves alone.
closed=$(entries "$E2E_DIR")
[ ! -e "$db-wal" ] && [ ! -e "$db-shm" ] || e2e_fail "the game left its -wal or -shm: $closed"
for table in games presses; do
  export_of "$E2E_DIR" "$table" >"$E2E_TMP/$table.csv" || e2e_miss "the export of $table failed"
done
[ "$(rows "$E2E_TMP/games.csv")" -eq $((games + 1)) ] || e2e_miss "the export printed $(rows "$E2E_TMP/games.csv") lines of games"
[ "$(entries "$E2E_DIR")" = "$closed" ] || e2e_miss "the export made or changed files: $(entries "$E2E_DIR")"

# A copy of the database with 8,000 presses more, and the presses' middle
# leaf page damaged.
broken="$E2E_TMP/broken"
e2e_game_dir "$broken"
cp "$db" "$broken/$E2E_RESULTS"
/usr/bin/python3 - "$broken/$E2E_RESULTS" <<'PY'
import sqlite3, sys
path = sys.argv[1]
db = sqlite3.connect(path, isolation_level=None)
db.execute("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 8099) "
           "INSERT INTO presses (game, press, lane, delay_ms, phase, reaction_us) "
           "SELECT 1, i, 1, 300, 'dark', 1000 FROM n")
db.close()
db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
size = db.execute("PRAGMA page_size").fetchone()[0]
leaves = [row[0] for row in db.execute(
    "SELECT pageno FROM dbstat WHERE name = 'presses' AND pagetype = 'leaf' ORDER BY path")]
db.close()
page = leaves[len(leaves) // 2] if leaves else 0
if len(leaves) < 3:
    sys.exit(f"only {len(leaves)} leaf pages of presses")
with open(path, "r+b") as f:
    f.seek((page - 1) * size)
    f.write(b"\xa5" * size)
PY
set +e
export_of "$broken" presses >"$E2E_TMP/broken.csv" 2>"$E2E_TMP/broken.err"
status=$?
set -e
[ "$status" -eq 1 ] || e2e_miss "the export of a damaged database ended with status $status"
[ ! -s "$E2E_TMP/broken.csv" ] || e2e_miss "the export of a damaged database printed $(rows "$E2E_TMP/broken.csv") lines"
[ "$(rows "$E2E_TMP/broken.err")" -eq 1 ] && grep -qF "$broken/$E2E_RESULTS" "$E2E_TMP/broken.err" \
  || e2e_miss "the export of a damaged database said: $(cat "$E2E_TMP/broken.err")"
e2e_end "$CASE"
