#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program while another process holds the game folder's lock and is
# stopped, as a copy stopped in the middle of a write would be: the player's
# line, and then the victory, wait while the game plays on, the file thread
# trying the lock again and again, and each arrives, in order, once the
# holder goes on and lets the lock go.
#
# The file thread gives a line up once the lock has stayed held 10 s from its
# first try (a fixed bound, which no time factor stretches), so the lock is
# held twice, each time over one step of the player's: over the name, then
# over a won game.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
errors="$E2E_TMP/errors"

e2e_start "$E2E_DIR" "${E2E_FILES_LOG[@]}" sh -c 'exec "$1" 2>"$0"' "$errors"
lines_before=$(e2e_line_count "$log")

# held_while STEP...: runs the player's STEP while the lock is held; the
# line it asks for must find the lock held and be tried again (a second
# refused try), nothing may get in meanwhile, and the game window still
# takes the keyboard. Then the lock goes.
held_while() {
  local lines tries
  lines=$(e2e_line_count "$log")
  tries=$(e2e_lock_tries "$errors")
  e2e_hold_lock "$E2E_DIR"
  "$@"
  e2e_until 10 e2e_lock_tried "$errors" $((tries + 2)) || e2e_fail "the line was not tried again: $(tail -n 5 "$errors")"
  [ "$(e2e_line_count "$log")" -eq "$lines" ] || e2e_fail "a line got in while the lock was held"
  e2e_game "$E2E_PID"
  e2e_release_lock
}

CASE="held lock over the name"
# The game plays on at once: the file thread, not the window, waits for the lock.
held_while e2e_name "$E2E_PID" "$E2E_PROMPT" tester
e2e_wait_lines "$log" $((lines_before + 1)) 5 || e2e_fail "the player line did not arrive"

CASE="held lock over a won game"
held_while e2e_win "$E2E_PID" 4
e2e_expect_won_log "$log" Tester "$lines_before"
e2e_close "$E2E_PID"
echo "held lock: both lines arrived after the holder went on, $(e2e_lock_tries "$errors") refused tries in all"
