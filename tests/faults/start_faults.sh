#!/usr/bin/env bash
# The real program in a private X server, started on folders where a file is a
# directory, a FIFO or 50 MB long, where the folder is read-only or its disk is
# full, or where the files cannot be read by the player: it must come up in
# time, play a game, end by itself, and leave every file it may not rewrite
# byte for byte as it was.
set -euo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/e2e_lib.sh"
source "$here/faults_lib.sh"
E2E_TMP=$(mktemp -d)
chmod 755 "$E2E_TMP"  # the unprivileged case runs inside it
trap faults_cleanup EXIT
e2e_start_x

INI='Программа.ini'
LOG='История.txt'
DEFAULT_INI='[Программа: Мигунок]\r\n\r\n[Настройки пользователя программы]\r\ncount=4\r\ninterval=200\r\n'
passed=0
skipped=()

# new_case NAME: a fresh game folder with a copy of the program in $dir.
new_case() {
  CASE=$1
  dir="$E2E_TMP/case$(( passed + ${#skipped[@]} ))"
  mkdir "$dir"
  echo "-- $CASE"
}
copy_exe() { cp "$exe" "$dir/migunok"; }
done_case() { passed=$(( passed + 1 )); }
skip_case() { echo "SKIPPED: $CASE: $1"; skipped+=("$CASE"); }

# A full start and a won game with the default four lanes.
play_won() {
  faults_start "$dir" "$@"
  faults_name "$FAULT_PID" "$FAULT_PROMPT" tester
  faults_win "$FAULT_PID" 4
  sleep 0.3
  faults_close "$FAULT_PID"
}

for kind in directory fifo; do
  for name in "$INI" "$LOG"; do
    new_case "$name is a $kind"; copy_exe
    if [ "$kind" = directory ]; then mkdir "$dir/$name"; else mkfifo "$dir/$name"; fi
    before=$(faults_describe "$dir/$name")
    play_won
    [ "$(faults_describe "$dir/$name")" = "$before" ] || e2e_fail "$CASE: the $kind was changed"
    if [ "$name" = "$INI" ]; then
      faults_expect_won_log "$dir/$LOG" Tester 0
    else
      e2e_expect_bytes "$dir/$INI" "$DEFAULT_INI"
    fi
    done_case
  done
done

# A 50 MB log: the start only checks that it is there; each append keeps every byte.
new_case "$LOG is 50 MB"; copy_exe
{ yes "$(printf 'Old player :> 01.01.2020 10:00:00\r')" || true; } | head -n 1500000 >"$dir/$LOG"
size=$(stat -c %s "$dir/$LOG")
sum=$(md5sum <"$dir/$LOG")
play_won
[ "$(head -c "$size" "$dir/$LOG" | md5sum)" = "$sum" ] || e2e_fail "$CASE: the old lines changed"
faults_expect_won_log "$dir/$LOG" Tester 1500000
done_case

# A 50 MB settings file is read and rewritten to the five lines at start-up.
new_case "$INI is 50 MB"; copy_exe
{ printf 'count=4\r\n'; { yes "$(printf '; filler line of a hand-edited settings file\r')" || true; } | head -n 1100000; } >"$dir/$INI"
play_won
e2e_expect_bytes "$dir/$INI" "$DEFAULT_INI"
faults_expect_won_log "$dir/$LOG" Tester 0
done_case

hand_ini='; hand-edited\r\ncount=4\r\ninterval=200\r\n'
old_log='Старый :> 01.01.2020 10:00:00\r\n'
exe_kb=$(( $(stat -c %s "$exe") / 1024 + 1 ))

new_case "the folder is read-only"
if faults_can_mount; then
  faults_mount "$dir" $(( exe_kb + 1024 ))
  copy_exe
  printf '%b' "$hand_ini" | iconv -f UTF-8 -t CP1251 >"$dir/$INI"
  printf '%b' "$old_log" | iconv -f UTF-8 -t CP1251 >"$dir/$LOG"
  mount -o remount,ro "$dir"
  play_won
  e2e_expect_bytes "$dir/$INI" "$hand_ini"
  e2e_expect_bytes "$dir/$LOG" "$old_log"
  done_case
else
  skip_case "mounting a tmpfs is not allowed here (needs root with mount rights)"
fi

new_case "the folder's disk is full"
if faults_can_mount; then
  faults_mount "$dir" $(( exe_kb + 256 ))
  copy_exe
  printf '%b' "$hand_ini" | iconv -f UTF-8 -t CP1251 >"$dir/$INI"
  printf '%b' "$old_log" | iconv -f UTF-8 -t CP1251 >"$dir/$LOG"
  dd if=/dev/zero of="$dir/filler" bs=4k >/dev/null 2>&1 || true
  play_won
  # Nothing could be written: both files keep their old bytes, and no
  # half-written temporary file is left behind.
  e2e_expect_bytes "$dir/$INI" "$hand_ini"
  e2e_expect_bytes "$dir/$LOG" "$old_log"
  leftover=$(ls -A "$dir" | grep -v -x -e migunok -e "$INI" -e "$LOG" -e filler || true)
  [ -z "$leftover" ] || e2e_fail "$CASE: unexpected files: $leftover"
  done_case
else
  skip_case "mounting a tmpfs is not allowed here (needs root with mount rights)"
fi

# Unreadable files, for a player who may write the folder but not read them.
new_case "$INI and $LOG cannot be read"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  copy_exe
  chmod 777 "$dir"
  printf '%b' "$hand_ini" | iconv -f UTF-8 -t CP1251 >"$dir/$INI"
  printf '%b' "$old_log" | iconv -f UTF-8 -t CP1251 >"$dir/$LOG"
  chmod 000 "$dir/$INI" "$dir/$LOG"
  ini_before=$(faults_describe "$dir/$INI"); log_before=$(faults_describe "$dir/$LOG")
  play_won env HOME="$dir" XDG_RUNTIME_DIR= setpriv --reuid=65534 --regid=65534 --clear-groups --
  [ "$(faults_describe "$dir/$INI")" = "$ini_before" ] || e2e_fail "$CASE: the settings file changed"
  [ "$(faults_describe "$dir/$LOG")" = "$log_before" ] || e2e_fail "$CASE: the log changed"
  leftover=$(ls -A "$dir" | grep -v -x -e migunok -e "$INI" -e "$LOG" || true)
  [ -z "$leftover" ] || e2e_fail "$CASE: unexpected files: $leftover"
  done_case
elif [ "$(id -u)" -ne 0 ]; then
  skip_case "needs root to switch to an unprivileged user (as root, mode 000 does not stop reads)"
else
  skip_case "setpriv is not installed"
fi

echo "start faults: $passed passed, 0 failed, ${#skipped[@]} skipped${skipped[*]:+ (${skipped[*]})}"
