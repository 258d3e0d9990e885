#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program while another program holds its results database in an
# exclusive transaction: the game lost meanwhile is played and logged as
# ever, its record waits on the file thread (tried again and again, never in
# the window), a reader still sees the database as it was, and the record
# goes in once the other program lets go. Nothing is given up.
#
# The record is given up once the lock has stayed held 60 s from its first
# try (the database's own bound), so the lock is held over that one game.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/results_e2e.sh
source "$E2E_SUPPORT/results_e2e.sh"
e2e_begin "$1"
CASE="results database held"
db="$E2E_DIR/$E2E_RESULTS"
errors="$E2E_TMP/errors"

e2e_start "$E2E_DIR" "${E2E_FILES_LOG[@]}" sh -c 'exec "$1" 2>"$0"' "$errors"
e2e_name "$E2E_PID" "$E2E_PROMPT" tester
lines=$(e2e_line_count "$log")

# The first game that ends makes the database.
e2e_lose "$E2E_PID" 4
e2e_until 10 e2e_has_lost 1 || e2e_fail "the first game was not recorded"

e2e_hold_database "$db"
tries=$(e2e_lock_tries "$errors" DatabaseBusy)

e2e_lose "$E2E_PID" 4
e2e_wait_lines "$log" $((lines + 2)) 5 || e2e_fail "the second defeat line did not arrive while the database was held"
e2e_until 10 e2e_lock_tried "$errors" $((tries + 2)) DatabaseBusy \
  || e2e_fail "the record was not tried again while the database was held: $(tail -n 5 "$errors")"
[ "$(e2e_lost_games)" -eq 1 ] || e2e_fail "a reader did not see the database as it was before the lock"
e2e_let_go_database

e2e_until 10 e2e_has_lost 2 || e2e_fail "the game lost while the database was held was not recorded once it was free"
e2e_close "$E2E_PID"
! grep -i 'given up\|not done by the exit\|stayed held' "$errors" || e2e_fail "a write was given up"
echo "results database held: the record went in after $(($(e2e_lock_tries "$errors" DatabaseBusy) - tries)) refused tries"
e2e_end "results lock"
