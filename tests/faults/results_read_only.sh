#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program beside a results database it may read but not write, one
# row of the table below a test: on a read-only disk (a tmpfs remounted
# read-only), with no write bit, or another user's file, the program run as
# an ordinary user where root would write anyway. A first run records the
# games; in the second, the results window F3 shows them with one line
# saying new games are not kept there (read through AT-SPI, as a screen
# reader reads it, where the program runs as the session's user), a game
# that cannot be recorded is told once in a box, the export prints the games
# with status 0, and nothing is made or changed beside the file.
#
# results_read_only.sh EXECUTABLE ROW
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
CASE="results database read-only: $2"
chmod 755 "$E2E_TMP" # the ordinary user's rows run inside it
as_user=()

# As the user nobody, with a home of its own, away from the session's bus,
# which is root's and which it could not join. That user may not reach the
# clone, where a sanitizer build's leak checker finds its suppressions: a
# copy goes where it can read it.
as_nobody() {
  [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null || e2e_skip "needs root and setpriv to run the program as nobody"
  local lsan=${LSAN_OPTIONS:-}
  if [[ $lsan =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$E2E_TMP/lsan.supp"
    chmod 644 "$E2E_TMP/lsan.supp"
    lsan=${lsan/"${BASH_REMATCH[1]}"/$E2E_TMP/lsan.supp}
  fi
  chown -R 65534:65534 "$E2E_DIR"
  as_user=(env -u DBUS_SESSION_BUS_ADDRESS HOME="$E2E_DIR" XDG_RUNTIME_DIR= LSAN_OPTIONS="$lsan"
    setpriv --reuid=65534 --regid=65534 --clear-groups --)
}

# Each row puts the game folder where it must be before the first run, and
# makes the database unwritable after it; $reason is what the program says.
row_read_only_disk() {
  e2e_can_mount || e2e_skip "mounting a tmpfs is not allowed here (needs root with mount rights)"
  mkdir "$E2E_TMP/disk"
  e2e_mount "$E2E_TMP/disk" $(($(stat -c %s "$E2E_EXE") / 1024 + 4096))
  E2E_DIR="$E2E_TMP/disk/Игра"
  e2e_game_dir "$E2E_DIR"
  make_unwritable() { mount -o remount,ro "$E2E_TMP/disk"; }
  reason="диск только для чтения"
}
row_no_write_bit() {
  as_nobody
  make_unwritable() { chmod 444 "$db"; }
  reason="файл только для чтения"
}
row_another_users_file() {
  as_nobody
  make_unwritable() {
    chown 0:0 "$db"
    chmod 644 "$db"
  }
  reason="нет прав доступа"
}
declare -F "row_$2" >/dev/null || e2e_fail "no row $2 in this table"
"row_$2"
ini="$E2E_DIR/$E2E_INI"
log="$E2E_DIR/$E2E_LOG"
db="$E2E_DIR/$E2E_RESULTS"
export_of() { env -u DISPLAY "${as_user[@]}" "$E2E_DIR/migunok" --export-results games; }
game_rows() { export_of | grep -c ',Tester,' || true; }
# entries: each entry beside the program with its inode, size and times.
entries() { (cd "$E2E_DIR" && stat -c '%n %i %s %y %z' -- * .[!.]* 2>/dev/null | sort) || true; }

e2e_write "$ini" 'count=4\r\ninterval=300\r\n'
[ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$ini"
e2e_start "$E2E_DIR" "${as_user[@]}"
e2e_name "$E2E_PID" "$E2E_PROMPT" Tester
e2e_win "$E2E_PID" 4
e2e_lose "$E2E_PID" 4
games=$((E2E_WIN_LINES + 1))
has_games() { [ "$(game_rows)" -eq "$games" ]; }
e2e_until 10 has_games || e2e_fail "the first run recorded $(game_rows) games, not $games"
e2e_close "$E2E_PID"
[ ! -e "$db-wal" ] && [ ! -e "$db-shm" ] || e2e_fail "the first run left a -wal or -shm"

make_unwritable
before=$(entries)
# In a folder the ordinary user may write too.
mkdir -m 777 "$E2E_TMP/out"
errors="$E2E_TMP/out/errors"
e2e_start "$E2E_DIR" "${as_user[@]}" sh -c 'exec "$1" 2>"$0"' "$errors"
# not_kept COUNT: the files log has said COUNT games were not recorded.
not_kept() { [ "$(grep -c "$E2E_RESULTS: 1 write(s) given up" "$errors" || true)" -ge "$1" ]; }
e2e_name "$E2E_PID" "$E2E_PROMPT" Again
e2e_game "$E2E_PID"
xdotool key F3
e2e_window --pid "$E2E_PID" 'Результаты' 5 >/dev/null || e2e_fail "F3 opened no results window"
if [ ${#as_user[@]} -eq 0 ]; then
  e2e_atspi results_window.py "$E2E_PID" $((20 * E2E_TIME_FACTOR)) --status \
    "Новые игры в этот файл не записываются: $reason\\." || e2e_miss "the results window does not say new games are not kept"
  e2e_atspi results_window.py "$E2E_PID" $((20 * E2E_TIME_FACTOR)) "Tester;$games;1;.*" \
    || e2e_miss "the results window does not show the games"
fi
xdotool key Escape
e2e_gone --pid "$E2E_PID" 'Результаты' 5 || e2e_fail "Esc did not close the results window"
e2e_lose "$E2E_PID" 4
if [ ${#as_user[@]} -eq 0 ]; then
  e2e_error_box "$E2E_PID" "Не удалось записать файл \"$db\": $reason\\."
else
  e2e_close_box "$E2E_PID"
fi
e2e_lose "$E2E_PID" 4
e2e_until 10 not_kept 2 || e2e_fail "the second game's record did not end: $(tail -n 3 "$errors")"
e2e_game "$E2E_PID"
e2e_no_box "$E2E_PID" || e2e_miss "the same failure was told a second time"
e2e_close "$E2E_PID"

export_of >"$E2E_TMP/games.csv" || e2e_miss "the export ended with status $?"
[ "$(grep -c ',Tester,' "$E2E_TMP/games.csv")" -eq "$games" ] || e2e_miss "the export printed: $(cat "$E2E_TMP/games.csv")"
# The text files may have been written (another user's database in the
# player's own folder); the database and what lies beside it may not.
db_entries() { entries | grep -F "$E2E_RESULTS" || true; }
[ "$(db_entries)" = "$(grep -F "$E2E_RESULTS" <<<"$before" || true)" ] \
  || e2e_miss "files beside the database were made or changed: $(db_entries)"
e2e_end "$CASE"
