#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program started while another program holds its results database
# in an exclusive transaction, and kept held while two games are lost: the
# player line and both defeat lines reach the history log while it is still
# held (the database has a queue of its own, so its waiting holds up no line
# of the log), the records wait, and both games go in once the other program
# lets go. Nothing is given up, and the log reads as ever. The database's
# jobs are given up once it has stayed held for 60 s from their first try,
# which is at the start: it is let go as soon as the lines are seen.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/results_e2e.sh
source "$E2E_SUPPORT/results_e2e.sh"
e2e_begin "$1"
CASE="results database held from before the start"
db="$E2E_DIR/$E2E_RESULTS"
errors="$E2E_TMP/errors"

e2e_hold_database "$db" "PRAGMA journal_mode = WAL" "CREATE TABLE other_program (x)"

e2e_write "$ini" 'count=4\r\ninterval=300\r\n'
e2e_start "$E2E_DIR" "${E2E_FILES_LOG[@]}" sh -c 'exec "$1" 2>"$0"' "$errors"
e2e_name "$E2E_PID" "$E2E_PROMPT" Tester
named=$(e2e_now_ms)
e2e_wait_lines "$log" 1 5 || e2e_fail "the player line did not arrive while the database was held"
echo "the player line arrived $(($(e2e_now_ms) - named)) ms after the name prompt closed, the database held"
e2e_lose "$E2E_PID" 4
e2e_wait_lines "$log" 2 5 || e2e_fail "the first defeat line did not arrive while the database was held"
e2e_lose "$E2E_PID" 4
e2e_wait_lines "$log" 3 5 || e2e_fail "the second defeat line did not arrive while the database was held"
# Each try the database refused, as SQLite says it in the files log.
refused() { grep -q 'SQLite on .*: database is locked' "$errors"; }
refused || e2e_fail "the database was not tried while it was held: $(tail -n 5 "$errors")"
[ "$(e2e_lost_games)" -eq 0 ] || e2e_fail "a game went in while the database was held"

e2e_let_go_database
e2e_until 10 e2e_has_lost 2 \
  || e2e_fail "the games lost while the database was held did not go in once it was free: $(tail -n 5 "$errors")"
e2e_close "$E2E_PID"

# The player line, then the two defeat lines, each ending in CR LF.
mapfile -t lines < <(e2e_text "$log")
[ "${#lines[@]}" -eq 3 ] && [[ ${lines[0]} =~ ^Tester\ :\>\ [0-9.]{10}\ [0-9:]{8}$'\r'$ ]] \
  && [[ ${lines[1]} =~ ^'   Поражение! '[1-4]' полоса сверху.'$'\r'$ ]] \
  && [[ ${lines[2]} =~ ^'   Поражение! '[1-4]' полоса сверху.'$'\r'$ ]] \
  && [ "$(tail -c 2 "$log" | e2e_hex)" = 0d0a ] || e2e_miss "the log is not player line, defeat, defeat: $(e2e_text "$log")"
! grep -i 'given up\|not done by the exit\|stayed held' "$errors" || e2e_miss "a write was given up"
e2e_end "$CASE"
