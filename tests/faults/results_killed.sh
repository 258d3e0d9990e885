#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program killed with SIGKILL in the middle of a game, after two
# games that ended: the results database passes SQLite's integrity check
# and holds both, and the next start records its games beside them.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="killed mid-game"
db="$E2E_DIR/$E2E_RESULTS"
games() { env -u DISPLAY "$E2E_DIR/migunok" --export-results games | tr -d '\r' | tail -n +2; }
has_games() { [ "$(games | grep -c "$1")" -ge "$2" ]; }
integrity() { /usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0])' "$db"; }

e2e_start_tester 300
e2e_win "$E2E_PID" 4
e2e_lose "$E2E_PID" 4
e2e_until 10 has_games ',lost,' 1 || e2e_fail "the games before the kill were not recorded: $(games)"
e2e_new_game "$E2E_PID"
kill -9 "$E2E_PID"
e2e_until 10 e2e_ended "$E2E_PID" || e2e_fail "the program did not die"
e2e_forget "$E2E_PID"

[ "$(integrity)" = ok ] || e2e_fail "the database fails its integrity check: $(integrity)"
has_games ',won,' 1 && has_games ',lost,' 1 || e2e_fail "a game that ended before the kill is missing: $(games)"

e2e_start "$E2E_DIR"
e2e_name "$E2E_PID" "$E2E_PROMPT" Again
e2e_lose "$E2E_PID" 4
e2e_until 10 has_games '^[0-9]*,Again,.*,lost,' 1 || e2e_fail "the next start recorded nothing: $(games)"
e2e_close "$E2E_PID"
[ "$(integrity)" = ok ] || e2e_fail "the database fails its integrity check after the next start: $(integrity)"
e2e_end "$CASE"
