#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program while another process holds the game folder's lock and is
# stopped, as a copy stopped in the middle of a write would be: the player's
# line and the victory wait while the game plays on, and both arrive, in
# order, once the holder goes on and lets the lock go.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="held lock"
log="$E2E_DIR/$E2E_LOG"

e2e_start "$E2E_DIR"
lines_before=$(e2e_line_count "$log")

# The lock belongs to the subshell's open folder, so it stays held while the
# subshell is stopped and goes when the subshell ends.
(
  exec 9<"$E2E_DIR"
  flock -x 9
  kill -STOP "$BASHPID"
) &
holder=$!
E2E_PIDS+=("$holder")
stopped() { [ "$(awk '{print $3}' "/proc/$holder/stat" 2>/dev/null)" = T ]; }
e2e_until 5 stopped || e2e_fail "the lock holder did not stop"
! flock -n -x "$E2E_DIR" true || e2e_fail "the stopped holder does not hold the lock"

# The game plays on at once: the file thread, not the window, waits for the lock.
e2e_name "$E2E_PID" "$E2E_PROMPT" tester
e2e_win "$E2E_PID" 4
# What this test is about: the holder keeps the lock a while after both lines
# were asked for, and meanwhile the file thread tries again and again. A
# second is long enough for many tries on any machine, and far inside the
# file thread's 10 s bound, after which it would give both lines up.
sleep 1
[ "$(e2e_line_count "$log")" -eq "$lines_before" ] || e2e_fail "a line got in while the lock was held"
e2e_game "$E2E_PID"

kill -CONT "$holder"
wait "$holder" || true
e2e_forget "$holder"
e2e_expect_won_log "$log" Tester "$lines_before"
e2e_close "$E2E_PID"
echo "held lock: both lines arrived after the holder went on"
