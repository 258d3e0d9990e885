#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program beside a results database it cannot use, one row of the
# table below a test: the game plays and logs as ever, the first game that
# could not be recorded is told in an error box with the file and the reason
# (the next one is not told again), the results window F3 opens says (each
# read through AT-SPI, as a screen reader reads it) what is wrong and where
# the file is, and the file is left exactly as it was, with nothing made
# beside it.
#
# results_bad_file.sh EXECUTABLE ROW
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
CASE="results database: $2"
db="$E2E_DIR/$E2E_RESULTS"

# Each row puts its entry in the database's place and says why it is refused.
row_junk() {
  for _ in $(seq 200); do printf 'no database here, only words\n'; done >"$db"
  reason="файл не база данных SQLite или повреждён"
}
row_directory() {
  mkdir "$db"
  echo kept >"$db/inside"
  reason="под этим именем не обычный файл"
}
row_fifo() {
  mkfifo "$db"
  reason="под этим именем не обычный файл"
}
row_newer() {
  /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE games (id INTEGER PRIMARY KEY)")
db.execute("PRAGMA user_version = 99")
db.commit()' "$db"
  reason="файл записан более новой версией программы"
}
declare -F "row_$2" >/dev/null || e2e_fail "no row $2 in this table"
"row_$2"
# What the entry is, byte for byte where it is a file.
entry() { stat -c '%F %s %a %i' "$db"; if [ -f "$db" ]; then sha256sum <"$db"; elif [ -d "$db" ]; then ls -A "$db"; fi; }
before=$(entry)

e2e_start_tester 300
e2e_win "$E2E_PID" 4
e2e_expect_won_log "$log" Tester 0
e2e_error_box "$E2E_PID" "Не удалось записать файл \"$db\": $reason\\."
e2e_lose "$E2E_PID" 4
e2e_wait_lines "$log" $((E2E_WIN_LINES + 2)) 5 || e2e_fail "no defeat line"
e2e_game "$E2E_PID"
xdotool key F3
e2e_window --pid "$E2E_PID" 'Результаты' 5 >/dev/null || e2e_fail "F3 opened no results window"
e2e_atspi results_window.py "$E2E_PID" $((20 * E2E_TIME_FACTOR)) --status \
  "Результаты не прочитаны: $reason\\nФайл: $db" || e2e_miss "the results window does not say what is wrong"
# The results window read after the second game's record: a second box
# would have been told by now.
e2e_no_box "$E2E_PID" || e2e_miss "the same failure was told a second time"
xdotool key Escape
e2e_gone --pid "$E2E_PID" 'Результаты' 5 || e2e_fail "Esc did not close the results window"
e2e_close "$E2E_PID"

[ "$(entry)" = "$before" ] || e2e_miss "the entry changed: $before, now $(entry)"
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
e2e_end "$CASE"
