#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program while another process holds the game folder's lock past
# the 10 s that start-up waits for it: the picture stays up meanwhile, then
# the game comes and plays with the defaults (four lanes, where the file says
# seven), and the settings file keeps its bytes, even once the lock has gone
# and the game has logged its lines.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="lock held past the bound at start-up"
errors="$E2E_TMP/errors"

e2e_write "$ini" 'count=7\r\ninterval=300\r\n'
ini_before=$(e2e_hex <"$ini")
e2e_hold_lock "$E2E_DIR"
started=$(e2e_now_ms)
e2e_launch "$E2E_DIR" "${E2E_FILES_LOG[@]}" sh -c 'exec "$1" 2>"$0"' "$errors"
e2e_until 60 e2e_find_picture "$E2E_PID" >/dev/null || e2e_fail "the picture did not appear"
# Start-up gives the reading up 10 s after its first try; only then comes the
# game, with the lock still held all the while.
prompt=$(e2e_window --pid "$E2E_PID" "Ввод имени" 60) || e2e_fail "no name prompt"
up=$(e2e_now_ms)
e2e_lock_held "$E2E_DIR" || e2e_fail "the lock was let go before the game came"
echo "name prompt after $((up - started)) ms and $(e2e_lock_tries "$errors") refused tries"
[ $((up - started)) -ge 10000 ] || e2e_fail "the game came after $((up - started)) ms, before start-up's 10 s bound on the lock"
e2e_release_lock

e2e_name "$E2E_PID" "$prompt" tester
# Four lanes won with four clicks: with the file's seven, the game would go on.
e2e_win "$E2E_PID" 4
e2e_expect_won_log "$log" Tester 0
e2e_close "$E2E_PID"
[ "$(e2e_hex <"$ini")" = "$ini_before" ] || e2e_fail "the settings file changed: $(e2e_text "$ini" | od -c | head -n 5)"
echo "$CASE: played with the defaults, the settings file untouched"
