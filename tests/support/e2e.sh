# The one harness of the end-to-end scripts: a private X server, the real
# program started from a copy in a temporary folder, its windows driven with
# xdotool and its files read back as bytes. Sourced by every script in
# tests/e2e and tests/faults, which start with `e2e_begin "$1"`.
#
# Every wait goes through e2e_until and so has a deadline. A failure names
# the case in $CASE, when the script sets one.

E2E_INI='Программа.ini'
E2E_LOG='История.txt'

# Limits on how fast the program itself is are stretched by this factor in a
# sanitizer build, which runs everything several times slower.
E2E_TIME_FACTOR=${MIGUNOK_TEST_TIME_FACTOR:-1}

E2E_PIDS=()    # processes killed at exit if they still run
E2E_MOUNTS=()  # tmpfs mounts undone at exit

e2e_fail() {
  echo "FAIL: ${CASE:+$CASE: }$*" >&2
  exit 1
}

e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# e2e_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds
# (true; its output passes through) or SECONDS have gone by (false).
e2e_until() {
  local deadline=$(($(e2e_now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# e2e_begin EXECUTABLE: a temporary folder in $E2E_TMP, removed at exit with
# everything started here, a game folder in it holding a copy of the program
# in $E2E_DIR, and a private X server in $DISPLAY.
e2e_begin() {
  E2E_EXE=$(readlink -f "$1")
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  E2E_DIR="$E2E_TMP/Игра"
  e2e_game_dir "$E2E_DIR"
  e2e_start_x
}

e2e_cleanup() {
  local pid mount
  for pid in "${E2E_PIDS[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  for mount in "${E2E_MOUNTS[@]}"; do umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true; done
  [ -z "${E2E_XVFB_PID:-}" ] || kill "$E2E_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -z "${E2E_TMP:-}" ] || rm -rf "$E2E_TMP"
}

# Starts Xvfb on a display it picks itself and exports DISPLAY.
# -noreset: a server that resets when its last client leaves refuses the next
# start of the program, and xdotool's short visits count as clients.
# bench/XServer.cpp starts its server with the same flags.
e2e_start_x() {
  local fdfile="$E2E_TMP/display"
  : >"$fdfile"
  Xvfb -displayfd 9 -noreset -screen 0 1280x1024x24 -nolisten tcp 9>"$fdfile" >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  e2e_until 5 test -s "$fdfile" || e2e_fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$fdfile")"
  export DISPLAY
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# --- Files -------------------------------------------------------------------

# The settings file the program writes, five CR LF lines with the two value
# texts, written as e2e_expect_bytes and e2e_write take it.
e2e_settings_text() {
  printf '%s' "[Программа: Мигунок]\\r\\n\\r\\n[Настройки пользователя программы]\\r\\ncount=$1\\r\\ninterval=$2\\r\\n"
}
E2E_DEFAULT_INI=$(e2e_settings_text 4 200)

# e2e_write FILE TEXT: the text (\r\n written as such) in Windows-1251.
e2e_write() { printf '%b' "$2" | iconv -f UTF-8 -t CP1251 >"$1"; }

# e2e_text FILE: the Windows-1251 file as UTF-8, CR LF kept as it is.
e2e_text() { iconv -f CP1251 -t UTF-8 "$1"; }

e2e_hex() { od -An -tx1 -v | tr -d ' \n'; }

# e2e_expect_bytes FILE TEXT: the file must be exactly that text in Windows-1251.
e2e_expect_bytes() {
  local want got
  want=$(printf '%b' "$2" | iconv -f UTF-8 -t CP1251 | e2e_hex)
  got=$(e2e_hex <"$1")
  [ "$want" = "$got" ] || e2e_fail "$1 holds $(e2e_text "$1" | od -c | head -20) instead of: $(printf '%b' "$2")"
}

e2e_line_count() { tr -cd '\n' <"$1" | wc -c; }
e2e_has_lines() { [ -f "$1" ] && [ "$(e2e_line_count "$1")" -ge "$2" ]; }

# e2e_wait_lines FILE COUNT SECONDS: waits until the file holds COUNT lines.
e2e_wait_lines() { e2e_until "$3" e2e_has_lines "$1" "$2"; }

# e2e_only_files DIR NAME...: DIR holds nothing but the named entries.
e2e_only_files() {
  local dir=$1 name leftover keep=()
  shift
  for name in "$@"; do keep+=(-e "$name"); done
  leftover=$(ls -A "$dir" | grep -v -x "${keep[@]}" || true)
  [ -z "$leftover" ] || e2e_fail "unexpected files: $leftover"
}

# e2e_game_dir DIR: a new folder holding a copy of the program.
e2e_game_dir() {
  mkdir "$1"
  cp "$E2E_EXE" "$1/migunok"
}

# --- Windows -----------------------------------------------------------------

# e2e_find_window [--pid PID] TITLE: prints the id of the visible window with
# that exact title (of that process).
e2e_find_window() {
  local search=(search --onlyvisible) id
  if [ "$1" = --pid ]; then
    search+=(--all --pid "$2")
    shift 2
  fi
  id=$(xdotool "${search[@]}" --name "^$1\$" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}
e2e_no_window() { ! e2e_find_window "$@" >/dev/null; }

# e2e_window [--pid PID] TITLE SECONDS: waits for the window; prints its id.
e2e_window() { e2e_until "${@: -1}" e2e_find_window "${@:1:$#-1}"; }

# e2e_gone [--pid PID] TITLE SECONDS: waits until no such window is visible.
e2e_gone() { e2e_until "${@: -1}" e2e_no_window "${@:1:$#-1}"; }

# e2e_focus WINDOW: raised and holding the keyboard.
e2e_focus() {
  xdotool windowraise "$1"
  xdotool windowfocus --sync "$1"
}

# e2e_game PID: focuses that process's game window; its id in E2E_GAME.
e2e_game() {
  E2E_GAME=$(e2e_window --pid "$1" "Мигунок" 5) || e2e_fail "no game window"
  e2e_focus "$E2E_GAME"
}

# --- The program ---------------------------------------------------------------

# e2e_launch DIR [COMMAND PREFIX...]: starts DIR/migunok from another folder
# (the files must still land beside it); its pid in E2E_PID.
e2e_launch() {
  local dir=$1
  shift
  (cd / && exec "$@" "$dir/migunok") &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# e2e_start DIR [COMMAND PREFIX...]: starts the program and waits for its name
# prompt; sets E2E_PID and E2E_PROMPT. The picture must show within 3 s, and
# the prompt follow when the picture's three seconds are over, within a second.
e2e_start() {
  local start seen up
  start=$(e2e_now_ms)
  e2e_launch "$@"
  e2e_window --pid "$E2E_PID" Form1 10 >/dev/null || e2e_fail "the picture did not appear"
  seen=$(e2e_now_ms)
  [ $((seen - start)) -le $((3000 * E2E_TIME_FACTOR)) ] || e2e_fail "the picture took $((seen - start)) ms to appear"
  E2E_PROMPT=$(e2e_window --pid "$E2E_PID" "Ввод имени" 20) || e2e_fail "no name prompt"
  up=$(e2e_now_ms)
  echo "name prompt after $((up - start)) ms"
  [ $((up - start)) -ge 2500 ] || e2e_fail "the game came up after $((up - start)) ms, before the picture's three seconds"
  [ $((up - seen)) -le $((3000 + 1000 * E2E_TIME_FACTOR)) ] || e2e_fail "the game came up $((up - seen)) ms after the picture"
}

# e2e_name PID PROMPT TEXT: types the name into the prompt and confirms it.
e2e_name() {
  xdotool windowfocus --sync "$2"
  sleep 0.3 # let the edit take the focus before the first key
  xdotool type --delay 120 "$3"
  xdotool key Return
  e2e_gone --pid "$1" "Ввод имени" 5 || e2e_fail "the name prompt did not close"
}

# e2e_start_named DIR TYPED WANT CHECK [COMMAND PREFIX...]: a fresh start in DIR
# (no settings file, no log), CHECK run once the prompt is up, TYPED typed as
# the name, until the log's player line starts with the Windows-1251 bytes of
# WANT. xdotool types a letter that is not on the keyboard by remapping a spare
# key just before it presses it, and now and then the program reads the key
# before the new mapping: that letter is lost on the way in, not by the
# program. Only that shape of difference is worth another start, twice at most.
e2e_start_named() {
  local dir=$1 typed=$2 want check=$4 attempt got
  want=$(printf '%s' "$3" | iconv -f UTF-8 -t CP1251 | e2e_hex)
  shift 4
  for attempt in 1 2 3; do
    rm -f "$dir/$E2E_INI" "$dir/$E2E_LOG"
    e2e_start "$dir" "$@"
    "$check"
    e2e_name "$E2E_PID" "$E2E_PROMPT" "$typed"
    e2e_wait_lines "$dir/$E2E_LOG" 1 5 || e2e_fail "no player line"
    got=$(e2e_hex <"$dir/$E2E_LOG")
    got=${got%%203a3e20*} # the name ends at " :> "
    if [ "$attempt" -lt 3 ] && e2e_keys_dropped "$got" "$want"; then
      echo "xdotool lost a key of the name ($(e2e_text "$dir/$E2E_LOG")); starting again"
      kill -9 "$E2E_PID"
      wait "$E2E_PID" 2>/dev/null || true
      continue
    fi
    return 0
  done
}

# e2e_keys_dropped GOT_HEX WANT_HEX: true when GOT is WANT with some whole
# characters left out (Windows-1251 is one byte a character).
e2e_keys_dropped() {
  local got=$1 want=$2 i=0 j=0
  [ ${#got} -lt ${#want} ] || return 1
  while [ $i -lt ${#got} ] && [ $j -lt ${#want} ]; do
    [ "${got:$i:2}" = "${want:$j:2}" ] && i=$((i + 2))
    j=$((j + 2))
  done
  [ $i -ge ${#got} ]
}

# e2e_settings PID COUNT INTERVAL: F5, both values, Enter.
e2e_settings() {
  local title="Параметры игры \(настройки игры\)" dialog
  e2e_game "$1"
  xdotool key F5
  dialog=$(e2e_window --pid "$1" "$title" 5) || e2e_fail "F5 opened no settings dialog"
  e2e_focus "$dialog"
  xdotool mousemove --window "$dialog" 296 18 click 1
  xdotool key ctrl+a
  xdotool type "$2"
  xdotool mousemove --window "$dialog" 296 42 click 1
  xdotool key ctrl+a
  xdotool type "$3"
  xdotool key Return
  e2e_gone --pid "$1" "$title" 5 || e2e_fail "Enter did not close the settings dialog"
}

# e2e_new_game PID: F2 with the pointer over the field.
e2e_new_game() {
  e2e_game "$1"
  xdotool mousemove --window "$E2E_GAME" 300 300
  xdotool key F2
}

# e2e_win PID LANES: a won game, every click before the lane's next tick.
e2e_win() {
  e2e_new_game "$1"
  xdotool click --repeat "$2" --delay 40 1
}

# e2e_lose PID SECONDS: a lost game, one click that long after the start,
# while the bottom lane is dark.
e2e_lose() {
  e2e_new_game "$1"
  sleep "$2"
  xdotool click 1
}

# e2e_forget PID: a process that has ended and been waited for.
e2e_forget() {
  local pid kept=()
  for pid in "${E2E_PIDS[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  E2E_PIDS=("${kept[@]}")
}

e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

# e2e_close PID: Alt+F4, then the fade; the program must end by itself with
# status 0. E2E_CLOSE_MS is how long it took.
e2e_close() {
  local closed status
  e2e_game "$1"
  closed=$(e2e_now_ms)
  xdotool key alt+F4
  e2e_until 15 e2e_ended "$1" || e2e_fail "the program did not end after Alt+F4"
  E2E_CLOSE_MS=$(($(e2e_now_ms) - closed))
  set +e
  wait "$1"
  status=$?
  set -e
  e2e_forget "$1"
  [ "$status" -eq 0 ] || e2e_fail "exit status $status"
}

# e2e_expect_won_log FILE NAME_PATTERN OLD_LINES: the log holds OLD_LINES lines
# it had before, the player line and the victory, each ending in CR LF.
e2e_expect_won_log() {
  local file=$1 name=$2 old=$3 text
  e2e_wait_lines "$file" $((old + 2)) 5 || e2e_fail "the log did not get its lines: $(e2e_text "$file" | tail -n 3)"
  text=$(e2e_text "$file" | tail -n 2)
  e2e_player_line "$name" "$(printf '%s\n' "$text" | head -n1)"
  [ "$(printf '%s\n' "$text" | tail -n1)" = $'   Победа!\r' ] || e2e_fail "no victory line: $text"
  [ "$(e2e_line_count "$file")" -eq $((old + 2)) ] || e2e_fail "the log has extra lines"
  [ "$(tr -cd '\r' <"$file" | wc -c)" -eq $((old + 2)) ] || e2e_fail "a line end is not CR LF"
}

# The player line of a log: name, " :> ", date and time, CR.
E2E_PLAYER_TAIL=' :> \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\r$'

# e2e_player_line NAME_PATTERN LINE
e2e_player_line() {
  printf '%s\n' "$2" | grep -aP "^$1$E2E_PLAYER_TAIL" >/dev/null \
    || e2e_fail "player line wrong: $2 ($(printf '%s\n' "$2" | od -c | head -n 4))"
}

# --- Hostile folders -------------------------------------------------------------

# Whether this run may mount a small tmpfs (root in a container that allows it).
e2e_can_mount() {
  [ "$(id -u)" -eq 0 ] || return 1
  local probe="$E2E_TMP/mount-probe"
  mkdir -p "$probe"
  if mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
    umount "$probe"
    rmdir "$probe"
    return 0
  fi
  rmdir "$probe"
  return 1
}

# e2e_mount DIR SIZE_KB: a tmpfs over DIR, undone at exit.
e2e_mount() {
  mount -t tmpfs -o "size=${2}k,mode=0755" tmpfs "$1" || e2e_fail "could not mount a tmpfs at $1"
  E2E_MOUNTS+=("$1")
}

# e2e_describe PATH: a fingerprint of an entry that does not follow it: kind,
# mode and content.
e2e_describe() {
  local path=$1
  if [ -L "$path" ]; then
    echo "link $(readlink "$path")"
  elif [ -f "$path" ]; then
    echo "file $(stat -c %a "$path") $(md5sum <"$path" | cut -d' ' -f1)"
  elif [ -e "$path" ]; then
    stat -c '%F %a' "$path"
  else
    echo missing
  fi
}
