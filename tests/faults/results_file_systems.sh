#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program with its folder on a FUSE file system, one row of the
# table below a test. Shared memory there cannot be trusted (a page of a
# mapped -shm may never be filled, and the program would die of SIGBUS), so
# the results database keeps a rollback journal and maps nothing: the games
# are recorded, the program plays on and ends with status 0, no -wal or -shm
# is made, and the export reads the games back.
#
# results_file_systems.sh EXECUTABLE ROW WRITE_ONLY_FUSE
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="results database on FUSE: $2"
fuse_program=$3
[ -e /dev/fuse ] || e2e_skip "no /dev/fuse here"
backing="$E2E_TMP/backing"
mnt="$E2E_TMP/mnt"
mkdir "$backing" "$mnt"
E2E_DIR="$mnt/Игра"
ini="$E2E_DIR/$E2E_INI"
log="$E2E_DIR/$E2E_LOG"
errors="$E2E_TMP/errors"

mounted() { grep -q " $mnt fuse" /proc/mounts; }
# mount_write_only: the test's own pass-through, whose new files are opened
# write-only underneath.
mount_write_only() {
  "$fuse_program" "$backing" "$mnt" 2>"$E2E_TMP/fuse.log" &
  E2E_PIDS+=("$!")
  E2E_MOUNTS+=("$mnt")
  e2e_until 5 mounted || e2e_skip "cannot mount FUSE here: $(cat "$E2E_TMP/fuse.log")"
}
mount_bindfs() {
  command -v bindfs >/dev/null || e2e_skip "bindfs is not installed (the Debian package bindfs)"
  bindfs --no-allow-other "$backing" "$mnt" 2>"$E2E_TMP/fuse.log" || e2e_skip "cannot mount FUSE here: $(cat "$E2E_TMP/fuse.log")"
  E2E_MOUNTS+=("$mnt")
}

# The database's journal mode as its header says it (bytes 18 and 19: 1 for
# a rollback journal, 2 for a write-ahead log), read from the backing folder.
header_mode() { od -An -tu1 -j18 -N2 "$backing/Игра/$E2E_RESULTS" | tr -s ' ' | sed 's/^ //'; }
games() { env -u DISPLAY "$E2E_DIR/migunok" --export-results games | tr -d '\r' | tail -n +2; }
lost_games() { games | grep -c ',lost,' || true; }
has_lost() { [ "$(lost_games)" -ge "$1" ]; }
# mapped_shm PID: the process has the database's -shm mapped.
mapped_shm() { grep -qF -- "$E2E_RESULTS-shm" "/proc/$1/maps"; }
# beside: the files beside the database (its journals), one a line, and
# what each holds.
beside() {
  local name
  for name in "$E2E_RESULTS-wal" "$E2E_RESULTS-shm" "$E2E_RESULTS-journal"; do
    [ ! -e "$backing/Игра/$name" ] || echo "$name $(md5sum <"$backing/Игра/$name" | cut -d' ' -f1)"
  done
}
# What lay beside the database before the program first ran: left as it is.
found_beside=''

# play_losing NAME: a start in the game folder, a lost game, recorded, and
# Alt+F4; the program must end by itself with status 0.
play_losing() {
  local before
  before=$(lost_games)
  e2e_start "$E2E_DIR" sh -c 'exec "$1" 2>>"$0"' "$errors"
  e2e_name "$E2E_PID" "$E2E_PROMPT" "$1"
  e2e_lose "$E2E_PID" 4
  e2e_until 10 has_lost $((before + 1)) \
    || e2e_fail "the lost game was not recorded ($(e2e_ended "$E2E_PID" && echo the program had ended)): $(tail -n 3 "$errors")"
  ! mapped_shm "$E2E_PID" || e2e_miss "the program has a -shm file mapped"
  [ "$(beside)" = "$found_beside" ] || e2e_miss "files were made beside the database while it was open: $(beside)"
  e2e_close "$E2E_PID"
}

row_write_only() {
  mount_write_only
  e2e_game_dir "$E2E_DIR"
  e2e_write "$ini" 'count=4\r\ninterval=300\r\n'
  play_losing Tester
  play_losing Again
}

# A database the program made in write-ahead mode on a local disk, left by a
# copy that was killed (its -wal holds a committed row that the file itself
# does not), and then found on the FUSE folder: taken in without mapping
# anything, turned to a rollback journal, the row kept. The -shm the killed
# copy left is no longer needed, but is not the program's to remove.
row_write_only_wal_there() {
  mkdir "$backing/Игра"
  /usr/bin/python3 - "$backing/Игра/$E2E_RESULTS" <<'PY'
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode = WAL")
db.execute("CREATE TABLE kept (x)")
db.execute("INSERT INTO kept VALUES ('before the kill')")
os._exit(0)
PY
  [ -s "$backing/Игра/$E2E_RESULTS-wal" ] || e2e_fail "no -wal was left to find"
  found_beside=$(beside | grep -- -shm)
  mount_write_only
  cp "$E2E_EXE" "$E2E_DIR/migunok"
  e2e_write "$ini" 'count=4\r\ninterval=300\r\n'
  play_losing Tester
  play_losing Again
  kept=$(/usr/bin/python3 -c 'import sqlite3, sys
print(sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True).execute("SELECT x FROM kept").fetchone()[0])' \
    "$backing/Игра/$E2E_RESULTS")
  [ "$kept" = "before the kill" ] || e2e_miss "the committed row of the -wal was lost: $kept"
}

row_bindfs() {
  mount_bindfs
  e2e_game_dir "$E2E_DIR"
  e2e_write "$ini" 'count=4\r\ninterval=300\r\n'
  play_losing Tester
}

declare -F "row_$2" >/dev/null || e2e_fail "no row $2 in this table"
"row_$2"
[ "$(header_mode)" = "1 1" ] || e2e_miss "the database is not in a rollback journal's mode: header bytes $(header_mode)"
[ "$(beside)" = "$found_beside" ] || e2e_miss "files were left beside the database: $(beside)"
integrity=$(/usr/bin/python3 -c 'import sqlite3, sys
print(sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True).execute("PRAGMA integrity_check").fetchone()[0])' \
  "$backing/Игра/$E2E_RESULTS")
[ "$integrity" = ok ] || e2e_miss "the database fails its integrity check: $integrity"
e2e_end "$CASE"
