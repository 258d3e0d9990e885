#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program while its results database is deleted, replaced or moved
# away under it after a first game, one row of the table below a test: the
# next game goes into the file now at the name (made where there is none),
# never into one no name reaches; a file moved away keeps the games it had;
# after the exit the file at the name holds what it should, passes SQLite's
# integrity check, and has no -wal or -shm of the old file beside it.
#
# results_lost_file.sh EXECUTABLE ROW
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="results database $2"
db="$E2E_DIR/$E2E_RESULTS"
games() { env -u DISPLAY "$E2E_DIR/migunok" --export-results games | tr -d '\r' | tail -n +2; }
# outcomes: the outcomes of the games in the file at the name, in order.
outcomes() { games | cut -d, -f7 | tr '\n' ' ' | sed 's/ $//'; }
integrity() {
  /usr/bin/python3 -c 'import sqlite3, sys
print(sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True).execute("PRAGMA integrity_check").fetchone()[0])' "$1"
}
count_in() {
  /usr/bin/python3 -c 'import sqlite3, sys
print(sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True).execute("SELECT count(*) FROM games").fetchone()[0])' "$1"
}

# Each row changes what is under the name while the program runs, and says
# what the file at the name holds after the next game.
row_deleted() {
  rm "$db" "$db-wal" "$db-shm"
  expected="lost"
}
row_deleted_alone() {
  rm "$db"
  expected="lost"
}
row_moved() {
  mv "$db" "$E2E_TMP/moved.sqlite"
  expected="lost"
}
row_replaced() {
  # Another database under the name: a copy of this one, taken by another
  # program, then put in its place.
  /usr/bin/python3 -c 'import sqlite3, sys
sqlite3.connect(sys.argv[1]).execute("VACUUM INTO ?", (sys.argv[2],))' "$db" "$E2E_TMP/other.sqlite"
  mv "$E2E_TMP/other.sqlite" "$db"
  expected="$first lost"
}
declare -F "row_$2" >/dev/null || e2e_fail "no row $2 in this table"

e2e_start_tester 300
e2e_win "$E2E_PID" 4
# A game lost to a late click on a busy machine comes before the won one.
first=won
for ((i = 1; i < E2E_WIN_LINES; i++)); do first="lost $first"; done
first_recorded() { [ "$(outcomes)" = "$first" ]; }
e2e_until 10 first_recorded || e2e_fail "the first game was not recorded: $(outcomes)"

"row_$2"
e2e_lose "$E2E_PID" 4
expect_at_name() { [ "$(outcomes)" = "$expected" ]; }
e2e_until 10 expect_at_name || e2e_miss "the file at the name holds: $(outcomes), not $expected"
e2e_close "$E2E_PID"

[ "$(outcomes)" = "$expected" ] || e2e_miss "after the exit the file at the name holds: $(outcomes), not $expected"
[ ! -e "$db-wal" ] && [ ! -e "$db-shm" ] || e2e_miss "a -wal or -shm was left beside the file: $(ls -A "$E2E_DIR")"
[ "$(integrity "$db")" = ok ] || e2e_miss "the file at the name fails its integrity check: $(integrity "$db")"
if [ -e "$E2E_TMP/moved.sqlite" ]; then
  [ "$(count_in "$E2E_TMP/moved.sqlite")" = "$E2E_WIN_LINES" ] || e2e_miss "the file moved away lost its game"
  [ "$(integrity "$E2E_TMP/moved.sqlite")" = ok ] || e2e_miss "the file moved away fails its integrity check"
fi
e2e_end "$CASE"
