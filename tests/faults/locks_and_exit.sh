#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program against another process holding the game folder's lock at
# start-up and at exit, and against a settings file of 60 MB of line feeds:
#   - a lock held at start-up until the program has found it held, then let
#     go: the file's values are used;
#   - a settings change that finds the lock held, then Alt+F4 while it still
#     is, the lock let go during the fade: the change and its line arrive, no
#     box shows, and the program ends with status 0;
#   - the same with the lock held for good: status 0 all the same, and
#     standard error names each file and how many writes were given up;
#   - the same with every disk flush stuck in the kernel: the program ends
#     all the same, without waiting for the file thread;
#   - the line-feed flood: the picture and the game come in their time, the
#     program stays under 100 MB (times the sanitizer build's factor) and
#     leaves the file byte for byte (that it plays with the defaults is a row
#     of StartFaultsTest).
# The lock is held by a stopped process and let go by the script, never on a
# timer: a slow machine cannot turn a held lock into a free one unseen.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"

SETTINGS_TITLE=$E2E_SETTINGS_TITLE

# start_logging DIR ERRORS: starts DIR's program with its standard error,
# which says each time the lock was found held, in the file ERRORS.
start_logging() {
  e2e_launch "$1" "${E2E_FILES_LOG[@]}" sh -c 'exec "$1" 2>"$0"' "$2"
}

# confirm_settings PID: F5 and Enter: the values the dialog shows are applied.
confirm_settings() {
  local dialog
  e2e_game "$1"
  xdotool key F5
  dialog=$(e2e_window --pid "$1" "$SETTINGS_TITLE" 5) || e2e_fail "F5 opened no settings dialog"
  e2e_focus "$dialog"
  # The dialog shows the game's values from the moment it opens, and the game
  # was made with the values start-up read once the holder had let the lock
  # go; the file thread's second reading only shows them again.
  xdotool key Return
  e2e_gone --pid "$1" "$SETTINGS_TITLE" 5 || e2e_fail "Enter did not close the settings dialog"
}

# close_without_box PID [COMMAND...]: Alt+F4, COMMAND run meanwhile, and
# while the program fades out and ends, the only window of it that the X
# server maps is the picture (the game window has gone, so any other would be
# a box). Every map is reported, however short the box's life.
close_without_box() {
  local picture watcher others
  picture=$(printf '0x%x' "$(e2e_find_picture --hidden "$1")") || e2e_fail "no picture window"
  /usr/bin/python3 -B "$E2E_SUPPORT/mapped_windows.py" "$1" >"$E2E_TMP/maps" &
  watcher=$!
  E2E_PIDS+=("$watcher")
  e2e_until 5 grep -qx ready "$E2E_TMP/maps" || e2e_fail "the window watcher did not start"
  e2e_close "$@"
  wait "$watcher" || e2e_fail "the window watcher failed"
  e2e_forget "$watcher"
  grep -qx "$picture" "$E2E_TMP/maps" || e2e_fail "the picture was not mapped for the fade: $(tr '\n' ' ' <"$E2E_TMP/maps")"
  others=$(grep -vx -e ready -e "$picture" "$E2E_TMP/maps" || true)
  [ -z "$others" ] || e2e_fail "a box showed during the fade: window(s) $others mapped"
}

# start_with_errors NAME: a fresh game folder $E2E_TMP/NAME in $dir, the
# program started there with its standard error in $errors, and named.
start_with_errors() {
  dir="$E2E_TMP/$1"
  errors="$E2E_TMP/$1.err"
  e2e_game_dir "$dir"
  e2e_start "$dir" sh -c 'exec "$1" 2>"$0"' "$errors"
  e2e_name "$E2E_PID" "$E2E_PROMPT" tester
  e2e_wait_lines "$dir/$E2E_LOG" 1 10 || e2e_fail "no player line"
}

# expect_line FILE TEXT: the log ends with that line.
expect_last_line() {
  local last
  last=$(e2e_text "$1" | tail -n1)
  [ "$last" = "$2"$'\r' ] || e2e_fail "the log's last line is '$last', not '$2'"
}

CASE="lock held at start-up"
dir="$E2E_TMP/start"
errors="$E2E_TMP/start.err"
e2e_game_dir "$dir"
e2e_write "$dir/$E2E_INI" 'count=7\r\ninterval=50\r\n'
e2e_hold_lock "$dir"
start_logging "$dir" "$errors"
e2e_until 10 e2e_lock_tried "$errors" 1 || e2e_fail "the program never found the lock held: $(cat "$errors")"
e2e_lock_held "$dir" || e2e_fail "the lock was let go before the program found it held"
e2e_release_lock
E2E_PROMPT=$(e2e_window --pid "$E2E_PID" "Ввод имени" 60) || e2e_fail "no name prompt"
e2e_name "$E2E_PID" "$E2E_PROMPT" tester
confirm_settings "$E2E_PID"
e2e_wait_lines "$dir/$E2E_LOG" 2 10 || e2e_fail "no settings line"
expect_last_line "$dir/$E2E_LOG" "   Параметры: count = 7; interval = 50"
e2e_expect_bytes "$dir/$E2E_INI" "$(e2e_settings_text 7 50)"
e2e_close "$E2E_PID"
echo "$CASE: the file's values were used after $(e2e_lock_tries "$errors") refused tries"

CASE="lock held for a moment at exit"
dir="$E2E_TMP/moment"
errors="$E2E_TMP/moment.err"
e2e_game_dir "$dir"
start_logging "$dir" "$errors"
E2E_PROMPT=$(e2e_window --pid "$E2E_PID" "Ввод имени" 60) || e2e_fail "no name prompt"
e2e_name "$E2E_PID" "$E2E_PROMPT" tester
e2e_wait_lines "$dir/$E2E_LOG" 1 10 || e2e_fail "no player line"
ini_before=$(e2e_hex <"$dir/$E2E_INI")
log_before=$(e2e_hex <"$dir/$E2E_LOG")
e2e_hold_lock "$dir"
tries_before=$(e2e_lock_tries "$errors")
e2e_settings "$E2E_PID" 9 300
e2e_until 10 e2e_lock_tried "$errors" $((tries_before + 1)) || e2e_fail "the settings save never found the lock held"
# Run right after Alt+F4: the lock is still held then and nothing got in;
# then it is let go, during the fade.
let_go_in_fade() {
  e2e_lock_held "$dir" || e2e_fail "the lock was let go before Alt+F4"
  [ "$(e2e_hex <"$dir/$E2E_INI")" = "$ini_before" ] || e2e_fail "the settings file changed under the lock"
  [ "$(e2e_hex <"$dir/$E2E_LOG")" = "$log_before" ] || e2e_fail "the log changed under the lock"
  e2e_release_lock
}
close_without_box "$E2E_PID" let_go_in_fade
e2e_expect_bytes "$dir/$E2E_INI" "$(e2e_settings_text 9 300)"
expect_last_line "$dir/$E2E_LOG" "   Параметры: count = 9; interval = 300"
echo "$CASE: the change arrived, closed in $E2E_CLOSE_MS ms"

CASE="lock held for good at exit"
start_with_errors good
ini_before=$(e2e_hex <"$dir/$E2E_INI")
log_before=$(e2e_hex <"$dir/$E2E_LOG")
e2e_hold_lock "$dir"
e2e_settings "$E2E_PID" 9 300
e2e_close "$E2E_PID"
e2e_lock_held "$dir" || e2e_fail "the lock was let go before the program ended"
[ "$(e2e_hex <"$dir/$E2E_INI")" = "$ini_before" ] || e2e_fail "the settings file changed under the lock"
[ "$(e2e_hex <"$dir/$E2E_LOG")" = "$log_before" ] || e2e_fail "the log changed under the lock"
grep -F "$dir/$E2E_INI: 1 write(s) given up" "$errors" >/dev/null || e2e_fail "stderr does not count the settings save: $(cat "$errors")"
grep -F "$dir/$E2E_LOG: 1 write(s) given up" "$errors" >/dev/null || e2e_fail "stderr does not count the line: $(cat "$errors")"
e2e_release_lock
echo "$CASE: status 0 in $E2E_CLOSE_MS ms; $(grep -F 'given up' "$errors")"

CASE="a write stuck in the kernel at exit"
# Every disk flush of the program held for ten minutes, as by a hung network
# folder: the exit still comes once the fade and its grace are over, with
# status 0, and says what it gave up. A program that waited for the write
# would say nothing of it.
start_with_errors stuck
ini_before=$(e2e_hex <"$dir/$E2E_INI")
strace -f -qq -o /dev/null -e trace=fdatasync -e inject=fdatasync:delay_enter=600000000 -p "$E2E_PID" &
tracer=$!
# First at cleanup: until strace is gone, a killed program cannot be reaped.
E2E_PIDS=("$tracer" "${E2E_PIDS[@]}")
traced() { ! grep -qx 'TracerPid:[[:space:]]*0' "/proc/$1/status"; }
e2e_until 10 traced "$E2E_PID" || e2e_fail "strace did not attach"
e2e_settings "$E2E_PID" 9 300
# The held thread can finish dying only once strace lets it go: the program
# has ended when its main thread has exited (a zombie) or it is gone.
exited() { [ ! -e "/proc/$1/stat" ] || [ "$(cut -d' ' -f3 "/proc/$1/stat")" = Z ]; }
release_when_exited() {
  e2e_until 15 exited "$E2E_PID" || e2e_fail "the program did not end while its flush was held"
  # strace answers SIGTERM only once its delay is over.
  kill -KILL "$tracer"
}
e2e_close "$E2E_PID" release_when_exited
[ "$(e2e_hex <"$dir/$E2E_INI")" = "$ini_before" ] || e2e_fail "the settings file changed though its flush never ended"
grep -F "$dir/$E2E_INI: 1 write(s) given up, not done by the exit" "$errors" >/dev/null \
  || e2e_fail "stderr does not give up the stuck settings save: $(cat "$errors")"
grep -F "$dir/$E2E_LOG: 1 write(s) given up, not done by the exit" "$errors" >/dev/null \
  || e2e_fail "stderr does not give up the line behind it: $(cat "$errors")"
echo "$CASE: status 0 in $E2E_CLOSE_MS ms; $(grep -F 'given up' "$errors")"

CASE="settings file of 60 MB of line feeds"
dir="$E2E_TMP/flood"
e2e_game_dir "$dir"
head -c $((60 << 20)) /dev/zero | tr '\0' '\n' >"$dir/$E2E_INI"
sum_before=$(md5sum <"$dir/$E2E_INI")
# A sanitizer build keeps much more memory for its own bookkeeping.
flood_limit_kb=$((100 * 1024 * E2E_TIME_FACTOR))
e2e_start "$dir"
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$E2E_PID/status")
echo "$CASE: peak memory at the name prompt ${peak_kb} kB"
[ "$peak_kb" -le "$flood_limit_kb" ] || e2e_fail "peak memory ${peak_kb} kB, over $((flood_limit_kb / 1024)) MB"
e2e_name "$E2E_PID" "$E2E_PROMPT" tester
e2e_win "$E2E_PID" 4
e2e_wait_lines "$dir/$E2E_LOG" $((1 + E2E_WIN_LINES)) 10 || e2e_fail "no victory line"
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$E2E_PID/status")
[ "$peak_kb" -le "$flood_limit_kb" ] || e2e_fail "peak memory ${peak_kb} kB, over $((flood_limit_kb / 1024)) MB"
e2e_close "$E2E_PID"
[ "$(md5sum <"$dir/$E2E_INI")" = "$sum_before" ] || e2e_fail "the settings file changed"
echo "$CASE: file untouched, peak ${peak_kb} kB"
