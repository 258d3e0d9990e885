#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The window manager's close on the picture before the game window came: no
# game window comes, the start-up's file work (here waiting for a lock
# another process holds) is finished, and then the program ends by itself
# with status 0, the settings file written and the log made.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="picture closed"

# The lock held from before the start, so the game window cannot come
# before the close, however slow the machine.
e2e_hold_lock "$E2E_DIR"
errors="$E2E_TMP/errors"

e2e_launch "$E2E_DIR" "${E2E_FILES_LOG[@]}" sh -c 'exec "$1" 2>"$0"' "$errors"
picture=$(e2e_until 60 e2e_find_picture "$E2E_PID") || e2e_fail "the picture did not appear"
/usr/bin/python3 "$E2E_SUPPORT/wm_close.py" "$picture" || e2e_fail "the close could not be sent"

game_seen() {
  e2e_find_window --pid "$E2E_PID" "Мигунок" >/dev/null || e2e_find_window --pid "$E2E_PID" "Ввод имени" >/dev/null
}
# While the start-up job waits for the lock (tried again and again), the
# program waits with it.
e2e_until 10 e2e_lock_tried "$errors" 3 || e2e_fail "the start-up never found the lock held"
! e2e_ended "$E2E_PID" || e2e_fail "the program ended before its start-up files were done"
! game_seen || e2e_fail "the game window came after the picture was closed"
[ ! -e "$E2E_DIR/$E2E_INI" ] || e2e_fail "the settings file was written while the lock was held"

e2e_release_lock
game_or_end() { game_seen || e2e_ended "$E2E_PID"; }
e2e_until 30 game_or_end || e2e_fail "the program did not end after its picture was closed"
! game_seen || e2e_fail "the game window came after the picture was closed"
e2e_expect_success "$E2E_PID"
e2e_expect_bytes "$E2E_DIR/$E2E_INI" "$E2E_DEFAULT_INI"
[ -f "$E2E_DIR/$E2E_LOG" ] || e2e_fail "the log was not made"
e2e_end "e2e picture close"
