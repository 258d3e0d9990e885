# Helpers for the fault scripts, on top of tests/e2e/e2e_lib.sh.

# Mounts made by the script, unmounted at exit.
FAULT_MOUNTS=()
faults_cleanup() {
  local m
  for m in "${FAULT_MOUNTS[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  e2e_cleanup
}

# Whether this run may mount a small tmpfs (root in a container that allows it).
faults_can_mount() {
  [ "$(id -u)" -eq 0 ] || return 1
  local probe="$E2E_TMP/mount-probe"
  mkdir -p "$probe"
  if mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
    umount "$probe"; rmdir "$probe"; return 0
  fi
  rmdir "$probe"; return 1
}

# faults_mount DIR SIZE_KB
faults_mount() {
  mount -t tmpfs -o "size=${2}k,mode=0755" tmpfs "$1" || e2e_fail "could not mount a tmpfs at $1"
  FAULT_MOUNTS+=("$1")
}

# A fingerprint of an entry that does not follow it: kind, mode and content.
faults_describe() {
  local path=$1
  if [ -L "$path" ]; then echo "link $(readlink "$path")"
  elif [ -f "$path" ]; then echo "file $(stat -c %a "$path") $(md5sum <"$path" | cut -d' ' -f1)"
  elif [ -e "$path" ]; then echo "$(stat -c '%F %a' "$path")"
  else echo missing
  fi
}

# faults_window PID TITLE SECONDS: the id of that process's visible window with that title.
faults_window() {
  local pid=$1 title=$2 deadline=$(( $(date +%s%N) + ${3}000000000 )) id
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# faults_gone PID TITLE SECONDS
faults_gone() {
  local pid=$1 title=$2 deadline=$(( $(date +%s%N) + ${3}000000000 ))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# faults_start DIR [COMMAND PREFIX...]: starts DIR/migunok and waits for its
# picture; sets FAULT_PID. Fails when the picture takes more than 3 s, or the
# name prompt more than a second after the picture's three seconds.
faults_start() {
  local dir=$1; shift
  local start seen up
  start=$(e2e_now_ms)
  (cd / && exec "$@" "$dir/migunok") &
  FAULT_PID=$!
  E2E_APP_PID=$FAULT_PID
  faults_window "$FAULT_PID" Form1 10 >/dev/null || e2e_fail "$CASE: the picture did not appear"
  seen=$(e2e_now_ms)
  [ $(( seen - start )) -le $(( 3000 * E2E_TIME_FACTOR )) ] || e2e_fail "$CASE: the picture took $(( seen - start )) ms to appear"
  FAULT_PROMPT=$(faults_window "$FAULT_PID" "Ввод имени" 8) || e2e_fail "$CASE: no name prompt"
  up=$(( $(e2e_now_ms) - seen ))
  [ "$up" -le $(( 3000 + 1000 * E2E_TIME_FACTOR )) ] || e2e_fail "$CASE: the game came up ${up} ms after the picture"
}

# faults_name PID PROMPT TEXT: types the name into the prompt and confirms it.
faults_name() {
  xdotool windowfocus --sync "$2"
  sleep 0.3  # let the edit take the focus before the first key
  xdotool type --delay 120 "$3"
  xdotool key Return
  faults_gone "$1" "Ввод имени" 5 || e2e_fail "$CASE: the name prompt did not close"
}

# faults_win PID LANES: a won game, every click before the lane's next tick.
faults_win() {
  local game
  game=$(faults_window "$1" "Мигунок" 5) || e2e_fail "$CASE: no game window"
  xdotool windowraise "$game"; xdotool windowfocus --sync "$game"
  xdotool mousemove --window "$game" 300 300
  xdotool key F2
  xdotool click --repeat "$2" --delay 40 1
}

# faults_close PID: Alt+F4, then the fade; the program must end by itself with status 0.
faults_close() {
  local game deadline status
  game=$(faults_window "$1" "Мигунок" 5) || e2e_fail "$CASE: the game window is gone before Alt+F4"
  xdotool windowraise "$game"; xdotool windowfocus --sync "$game"
  xdotool key alt+F4
  deadline=$(( $(e2e_now_ms) + 15000 ))
  while kill -0 "$1" 2>/dev/null && [ "$(e2e_now_ms)" -lt "$deadline" ]; do sleep 0.05; done
  kill -0 "$1" 2>/dev/null && e2e_fail "$CASE: the program did not end after Alt+F4"
  set +e; wait "$1"; status=$?; set -e
  E2E_APP_PID=
  [ "$status" -eq 0 ] || e2e_fail "$CASE: exit status $status"
}

# faults_expect_won_log FILE NAME OLD_LINES: the log holds OLD_LINES lines it
# had before, the player line and the victory, each ending in CR LF.
faults_expect_won_log() {
  local file=$1 name=$2 old=$3 text
  e2e_wait_lines "$file" $(( old + 2 )) 5 || e2e_fail "$CASE: the log did not get its lines: $(e2e_text "$file" | tail -n 3)"
  text=$(e2e_text "$file" | tail -n 2)
  printf '%s\n' "$text" | head -n1 | grep -aP "^${name} :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\r\$" \
    || e2e_fail "$CASE: player line wrong: $text ($(printf '%s\n' "$text" | head -n1 | od -c | head -n 4))"
  [ "$(printf '%s\n' "$text" | tail -n1)" = $'   Победа!\r' ] || e2e_fail "$CASE: no victory line: $text"
  [ "$(tr -cd '\n' <"$file" | wc -c)" -eq $(( old + 2 )) ] || e2e_fail "$CASE: the log has extra lines"
  [ "$(tr -cd '\r' <"$file" | wc -c)" -eq $(( old + 2 )) ] || e2e_fail "$CASE: a line end is not CR LF"
}
