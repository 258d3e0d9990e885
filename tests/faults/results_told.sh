#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program with a results database that cannot take a game, one row
# of the table below a test: the game that could not be recorded is told in
# the error box over the game window (read through AT-SPI, as a screen
# reader reads it), with the file that was the cause and the reason, and the
# game plays on.
#
# results_told.sh EXECUTABLE ROW
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/results_e2e.sh
source "$E2E_SUPPORT/results_e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
CASE="a game not recorded: $2"

# Each row sets up the folder in $E2E_DIR, runs `break_it` after a first game
# went in, and says which file the box names and why.
row_full_disk() {
  e2e_can_mount || e2e_skip "mounting a tmpfs is not allowed here (needs root with mount rights)"
  mkdir "$E2E_TMP/disk"
  e2e_mount "$E2E_TMP/disk" $(($(stat -c %s "$E2E_EXE") / 1024 + 2048))
  E2E_DIR="$E2E_TMP/disk/Игра"
  e2e_game_dir "$E2E_DIR"
  # The rest of the disk taken by another file.
  break_it() { dd if=/dev/zero of="$E2E_TMP/disk/filler" bs=4k >/dev/null 2>&1 || true; }
  mend_it() { rm "$E2E_TMP/disk/filler"; }
  named="$E2E_DIR/$E2E_RESULTS"
  reason="на диске нет места"
}
# The -wal and -shm made symlinks while no copy has the database open.
row_symlinked_log() {
  break_it() {
    e2e_close "$E2E_PID"
    echo elsewhere >"$E2E_TMP/elsewhere"
    ln -s "$E2E_TMP/elsewhere" "$E2E_DIR/$E2E_RESULTS-wal"
    ln -s "$E2E_TMP/elsewhere" "$E2E_DIR/$E2E_RESULTS-shm"
    start
  }
  mend_it() { rm "$E2E_DIR/$E2E_RESULTS-wal" "$E2E_DIR/$E2E_RESULTS-shm"; }
  named="$E2E_DIR/$E2E_RESULTS-wal"
  reason="под этим именем не обычный файл"
}
declare -F "row_$2" >/dev/null || e2e_fail "no row $2 in this table"
"row_$2"
log="$E2E_DIR/$E2E_LOG"
errors="$E2E_TMP/errors"
start() {
  e2e_start "$E2E_DIR" sh -c 'exec "$1" 2>>"$0"' "$errors"
  e2e_name "$E2E_PID" "$E2E_PROMPT" Tester
}

e2e_write "$E2E_DIR/$E2E_INI" 'count=4\r\ninterval=300\r\n'
start
e2e_lose "$E2E_PID" 4
e2e_until 10 e2e_has_lost 1 || e2e_fail "the first game was not recorded"
break_it
e2e_lose "$E2E_PID" 4
e2e_error_box "$E2E_PID" "Не удалось записать файл \"$named\": $reason\\."
# Mended, the next game goes in; the one not recorded did not.
mend_it
[ "$(e2e_lost_games)" -eq 1 ] || e2e_miss "the game told as not recorded went in, or the first is gone: $(e2e_lost_games) lost"
e2e_lose "$E2E_PID" 4
e2e_until 10 e2e_has_lost 2 || e2e_miss "the game after the mending was not recorded: $(tail -n 3 "$errors")"
e2e_close "$E2E_PID"
[ ! -e "$E2E_TMP/elsewhere" ] || [ "$(cat "$E2E_TMP/elsewhere")" = elsewhere ] || e2e_miss "the symlinks' target was written"
e2e_end "$CASE"
