#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program in a private X server, started on folders where a file is a
# directory, a FIFO or 50 MB long, where the folder is read-only or its disk is
# full, or where the files cannot be read by the player: it must come up in
# time, play a game, end by itself, and leave every file it may not rewrite
# byte for byte as it was.
#
# start_faults.sh EXECUTABLE [ROW]: every row of the table below (the
# functions row_*), or only ROW; ctest runs each row as a test of its own,
# faults_hostile_folders_<ROW>_test.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
chmod 755 "$E2E_TMP" # the unprivileged case runs inside it

INI=$E2E_INI
LOG=$E2E_LOG
passed=0
skipped=()

# new_case NAME: a fresh game folder with a copy of the program in $dir.
new_case() {
  CASE=$1
  not_recorded=''
  dir="$E2E_TMP/case$(( passed + ${#skipped[@]} ))"
  mkdir "$dir"
  echo "-- $CASE"
}
copy_exe() { cp "$E2E_EXE" "$dir/migunok"; }
done_case() { passed=$(( passed + 1 )); }
skip_case() { echo "SKIPPED: $CASE: $1"; skipped+=("$CASE"); }

# A full start and a won game with the default four lanes. Alt+F4 comes
# straight after the clicks: the X server hands the program the clicks first.
# Where the folder takes no new file ($not_recorded set), the game cannot be
# recorded: that is told in a box, closed first.
play_won() {
  e2e_start "$dir" "$@"
  e2e_name "$E2E_PID" "$E2E_PROMPT" tester
  e2e_win "$E2E_PID" 4
  [ -z "$not_recorded" ] || e2e_close_box "$E2E_PID"
  e2e_close "$E2E_PID"
}

# A settings file and a log as a player left them.
hand_ini='; hand-edited\r\ncount=4\r\ninterval=200\r\n'
old_log='Старый :> 01.01.2020 10:00:00\r\n'
hand_files() {
  e2e_write "$dir/$INI" "$hand_ini"
  e2e_write "$dir/$LOG" "$old_log"
}
expect_hand_files() {
  e2e_expect_bytes "$dir/$INI" "$hand_ini"
  e2e_expect_bytes "$dir/$LOG" "$old_log"
}

# not_a_file KIND NAME: NAME in the folder is a KIND (directory or fifo).
not_a_file() {
  local kind=$1 name=$2 before
  new_case "$name is a $kind"; copy_exe
  if [ "$kind" = directory ]; then mkdir "$dir/$name"; else mkfifo "$dir/$name"; fi
  before=$(e2e_describe "$dir/$name")
  play_won
  [ "$(e2e_describe "$dir/$name")" = "$before" ] || e2e_fail "the $kind was changed"
  if [ "$name" = "$INI" ]; then
    e2e_expect_won_log "$dir/$LOG" Tester 0
  else
    e2e_expect_bytes "$dir/$INI" "$E2E_DEFAULT_INI"
  fi
  done_case
}
row_ini_directory() { not_a_file directory "$INI"; }
row_log_directory() { not_a_file directory "$LOG"; }
row_ini_fifo() { not_a_file fifo "$INI"; }
row_log_fifo() { not_a_file fifo "$LOG"; }

# A 50 MB log: the start only checks that it is there; each append keeps every byte.
row_log_50mb() {
  new_case "$LOG is 50 MB"; copy_exe
  { yes "$(printf 'Old player :> 01.01.2020 10:00:00\r')" || true; } | head -n 1500000 >"$dir/$LOG"
  size=$(stat -c %s "$dir/$LOG")
  sum=$(md5sum <"$dir/$LOG")
  play_won
  [ "$(head -c "$size" "$dir/$LOG" | md5sum)" = "$sum" ] || e2e_fail "the old lines changed"
  e2e_expect_won_log "$dir/$LOG" Tester 1500000
  done_case
}

# A 50 MB settings file is far over the settings file's caps: it is not read,
# the run plays with the defaults, and the file keeps every byte.
row_ini_50mb() {
  new_case "$INI is 50 MB"; copy_exe
  { printf 'count=4\r\n'; { yes "$(printf '; filler line of a hand-edited settings file\r')" || true; } | head -n 1100000; } >"$dir/$INI"
  sum=$(md5sum <"$dir/$INI")
  play_won
  [ "$(md5sum <"$dir/$INI")" = "$sum" ] || e2e_fail "the settings file changed"
  e2e_expect_won_log "$dir/$LOG" Tester 0
  done_case
}

exe_kb=$(( $(stat -c %s "$E2E_EXE") / 1024 + 1 ))

row_read_only() {
  new_case "the folder is read-only"
  if e2e_can_mount; then
    e2e_mount "$dir" $(( exe_kb + 1024 ))
    copy_exe
    hand_files
    mount -o remount,ro "$dir"
    not_recorded=1
    play_won
    expect_hand_files
    done_case
  else
    skip_case "mounting a tmpfs is not allowed here (needs root with mount rights)"
  fi
}

row_disk_full() {
  new_case "the folder's disk is full"
  if e2e_can_mount; then
    e2e_mount "$dir" $(( exe_kb + 256 ))
    copy_exe
    hand_files
    # The log is only ever appended to, and a line that fits in the memory page
    # the log already holds needs no free space: so the log fills its page.
    pad=$((4096 - $(stat -c %s "$dir/$LOG") - 2))
    { head -c "$pad" /dev/zero | tr '\0' x; printf '\r\n'; } >>"$dir/$LOG"
    log_sum=$(md5sum <"$dir/$LOG")
    dd if=/dev/zero of="$dir/filler" bs=4k >/dev/null 2>&1 || true
    not_recorded=1
    play_won
    # Nothing could be written: both files keep their old bytes, and no
    # half-written temporary file is left behind.
    e2e_expect_bytes "$dir/$INI" "$hand_ini"
    [ "$(md5sum <"$dir/$LOG")" = "$log_sum" ] || e2e_fail "the log changed: $(e2e_text "$dir/$LOG" | tail -c 200)"
    e2e_only_files "$dir" migunok "$INI" "$LOG" filler "$E2E_RESULTS"
    done_case
  else
    skip_case "mounting a tmpfs is not allowed here (needs root with mount rights)"
  fi
}

# Unreadable files, for a player who may write the folder but not read them.
row_unreadable() {
  new_case "$INI and $LOG cannot be read"
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    copy_exe
    chmod 777 "$dir"
    hand_files
    chmod 000 "$dir/$INI" "$dir/$LOG"
    ini_before=$(e2e_describe "$dir/$INI"); log_before=$(e2e_describe "$dir/$LOG")
    # That player may not reach the clone (a home folder of mode 700), where
    # a sanitizer build's leak checker finds its suppressions: a copy goes
    # where the player can read it.
    lsan=${LSAN_OPTIONS:-}
    if [[ $lsan =~ suppressions=([^:]*) ]]; then
      cp "${BASH_REMATCH[1]}" "$E2E_TMP/lsan.supp"
      chmod 644 "$E2E_TMP/lsan.supp"
      lsan=${lsan/"${BASH_REMATCH[1]}"/$E2E_TMP/lsan.supp}
    fi
    play_won env HOME="$dir" XDG_RUNTIME_DIR= LSAN_OPTIONS="$lsan" setpriv --reuid=65534 --regid=65534 --clear-groups --
    [ "$(e2e_describe "$dir/$INI")" = "$ini_before" ] || e2e_fail "the settings file changed"
    [ "$(e2e_describe "$dir/$LOG")" = "$log_before" ] || e2e_fail "the log changed"
    e2e_only_files "$dir" migunok "$INI" "$LOG" "$E2E_RESULTS"
    done_case
  elif [ "$(id -u)" -ne 0 ]; then
    skip_case "needs root to switch to an unprivileged user (as root, mode 000 does not stop reads)"
  else
    skip_case "setpriv is not installed"
  fi
}

if [ -n "${2:-}" ]; then
  declare -F "row_$2" >/dev/null || e2e_fail "no row $2 in this table"
  rows=("row_$2")
else
  mapfile -t rows < <(declare -F | awk '$3 ~ /^row_/ { print $3 }')
fi
for row in "${rows[@]}"; do "$row"; done
echo "start faults: $passed passed, 0 failed, ${#skipped[@]} skipped${skipped[*]:+ (${skipped[*]})}"
# One row alone that could not run here is a skipped test.
[ "$passed" -gt 0 ] || [ ${#skipped[@]} -eq 0 ] || exit 77
