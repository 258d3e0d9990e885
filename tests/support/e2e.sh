# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The one harness of the end-to-end scripts: a private X server, the real
# program started from a copy in a temporary folder, its windows driven with
# xdotool and its files read back as bytes. Sourced by every script in
# tests/e2e and tests/faults, which start with `e2e_begin "$1"`.
#
# Every wait goes through e2e_until and so has a deadline. A failure names
# the case in $CASE, when the script sets one.

E2E_INI='Программа.ini'
# The dialogs' titles, as xdotool's --name patterns.
E2E_SETTINGS_TITLE='Параметры игры \(настройки игры\)'
E2E_HELP_TITLE='Справка по программе "Мигунок"'
E2E_LOG='История.txt'

# A sanitizer build keeps much more memory for its own bookkeeping and runs
# slower: limits on the program's memory and the deadlines against a hang are
# stretched by this factor there. (How fast the program is, is measured by
# ./bench.sh; a test only waits.)
E2E_TIME_FACTOR=${MIGUNOK_TEST_TIME_FACTOR:-1}
E2E_SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The tools that type and read window texts need a UTF-8 locale to handle the
# Russian names, whatever locale the test runs under (CI may have none). Only
# the tools get it: the program keeps the locale each test gives it.
xdotool() { LC_ALL=C.UTF-8 command xdotool "$@"; }
xprop() { LC_ALL=C.UTF-8 command xprop "$@"; }

E2E_PIDS=()    # processes killed at exit if they still run
E2E_MOUNTS=()  # tmpfs mounts undone at exit

e2e_fail() {
  echo "FAIL: ${CASE:+$CASE: }$*" >&2
  exit 1
}

e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# e2e_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds
# (true; its output passes through) or the wait runs out (false). SECONDS is
# ample on an idle machine; the wait is four times that (times the sanitizer
# build's factor), so that only a hang runs it out, never a busy machine.
e2e_until() {
  local deadline=$(($(e2e_now_ms) + $1 * 4000 * E2E_TIME_FACTOR))
  shift
  until "$@"; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# e2e_begin EXECUTABLE [SCREEN]: a temporary folder in $E2E_TMP, removed at
# exit with everything started here, a game folder in it holding a copy of the
# program in $E2E_DIR, and a private X server (SCREEN as WIDTHxHEIGHT, 1280x1024
# unless given) in $DISPLAY.
e2e_begin() {
  E2E_EXE=$(readlink -f "$1")
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  E2E_DIR="$E2E_TMP/Игра"
  e2e_game_dir "$E2E_DIR"
  e2e_start_x "${2:-1280x1024}"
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

# e2e_start_x SCREEN: starts Xvfb with one screen of that size on a display it
# picks itself and exports DISPLAY.
# -noreset: a server that resets when its last client leaves refuses the next
# start of the program, and xdotool's short visits count as clients.
# bench/XServer.cpp starts its server with the same flags.
e2e_start_x() {
  local fdfile="$E2E_TMP/display"
  : >"$fdfile"
  Xvfb -displayfd 9 -noreset -screen 0 "${1}x24" -nolisten tcp 9>"$fdfile" >/dev/null 2>&1 &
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

# e2e_is_picture WINDOW: the window is typed as a splash screen, as only the
# picture window is (it has the game window's title).
e2e_is_picture() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_SPLASH'; }

# e2e_find_window [--pid PID] TITLE: prints the id of the visible window with
# that exact title (of that process), the picture window left out.
e2e_find_window() {
  local search=(search --onlyvisible) id
  if [ "$1" = --pid ]; then
    search+=(--all --pid "$2")
    shift 2
  fi
  for id in $(xdotool "${search[@]}" --name "^$1\$" 2>/dev/null || true); do
    e2e_is_picture "$id" || { echo "$id" && return 0; }
  done
  return 1
}

# e2e_find_picture [--hidden] PID: prints the id of the process's picture
# window, visible unless --hidden is given.
e2e_find_picture() {
  local search=(search --all) id
  if [ "$1" = --hidden ]; then shift; else search+=(--onlyvisible); fi
  for id in $(xdotool "${search[@]}" --pid "$1" --name '' 2>/dev/null || true); do
    e2e_is_picture "$id" && echo "$id" && return 0
  done
  return 1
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
# prompt; sets E2E_PID and E2E_PROMPT. The picture shows first, and the game
# comes up no earlier than the picture's three seconds (less the time taken
# to see the picture, which polling may add). How soon both come is measured
# by ./bench.sh; here the deadlines are only against a hang.
e2e_start() {
  local start seen up
  start=$(e2e_now_ms)
  e2e_launch "$@"
  e2e_until 60 e2e_find_picture "$E2E_PID" >/dev/null || e2e_fail "the picture did not appear"
  seen=$(e2e_now_ms)
  E2E_PROMPT=$(e2e_window --pid "$E2E_PID" "Ввод имени" 60) || e2e_fail "no name prompt"
  up=$(e2e_now_ms)
  echo "picture after $((seen - start)) ms, name prompt after $((up - start)) ms"
  [ $((up - start)) -ge 2500 ] || e2e_fail "the game came up after $((up - start)) ms, before the picture's three seconds"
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
# program. Only that shape of difference is worth another start, four times
# at most (a busy machine loses more).
e2e_start_named() {
  local dir=$1 typed=$2 want check=$4 attempt got
  want=$(printf '%s' "$3" | iconv -f UTF-8 -t CP1251 | e2e_hex)
  shift 4
  for attempt in 1 2 3 4 5; do
    rm -f "$dir/$E2E_INI" "$dir/$E2E_LOG"
    e2e_start "$dir" "$@"
    "$check"
    e2e_name "$E2E_PID" "$E2E_PROMPT" "$typed"
    e2e_wait_lines "$dir/$E2E_LOG" 1 5 || e2e_fail "no player line"
    got=$(e2e_hex <"$dir/$E2E_LOG")
    got=${got%%203a3e20*} # the name ends at " :> "
    if [ "$attempt" -lt 5 ] && e2e_keys_dropped "$got" "$want"; then
      echo "xdotool lost a key of the name ($(e2e_text "$dir/$E2E_LOG")); starting again"
      kill -9 "$E2E_PID"
      wait "$E2E_PID" 2>/dev/null || true
      continue
    fi
    return 0
  done
}

# e2e_keys_dropped GOT_HEX WANT_HEX: true when GOT is WANT with some whole
# characters left out (Windows-1251 is one byte a character), letter case
# aside: the program sets the case of what is left, so a lost first letter
# makes the next one a capital.
e2e_keys_dropped() {
  local got want i=0 j=0
  got=$(e2e_hex_lower "$1")
  want=$(e2e_hex_lower "$2")
  [ ${#got} -lt ${#want} ] || return 1
  while [ $i -lt ${#got} ] && [ $j -lt ${#want} ]; do
    [ "${got:$i:2}" = "${want:$j:2}" ] && i=$((i + 2))
    j=$((j + 2))
  done
  [ $i -ge ${#got} ]
}

# e2e_hex_lower HEX: the Windows-1251 text in HEX with its Latin and
# Cyrillic capitals made small.
e2e_hex_lower() {
  local hex=$1 i b out=''
  for ((i = 0; i < ${#hex}; i += 2)); do
    b=$((16#${hex:$i:2}))
    if ((b >= 0x41 && b <= 0x5a)) || ((b >= 0xc0 && b <= 0xdf)); then
      b=$((b + 0x20))
    elif ((b == 0xa8)); then
      b=0xb8
    fi
    out+=$(printf '%02x' "$b")
  done
  echo "$out"
}

# e2e_settings PID COUNT INTERVAL: F5, both values, Enter.
e2e_settings() {
  local title=$E2E_SETTINGS_TITLE dialog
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
# F2 and the clicks go in one xdotool call: started apart, the second
# process alone could take longer than a delay on a busy machine, and the
# first click would come after the first tick had darkened the lane.
e2e_win() {
  e2e_game "$1"
  xdotool mousemove --window "$E2E_GAME" 300 300 key F2 click --repeat "$2" --delay 10 1
}

# e2e_lose PID LANES: a lost game, one click as soon as the first tick has
# drawn the bottom lane dark (the next tick lights it a whole delay later).
# Should the machine still be so slow that the click lands after that next
# tick, the game rightly takes it as a hit; that game is seen through to its
# green lane (it writes no line) and started again.
e2e_lose() {
  local attempt verdict
  for attempt in 1 2 3 4 5; do
    e2e_new_game "$1"
    verdict=$(/usr/bin/python3 "$E2E_SUPPORT/lane_click.py" "$E2E_GAME" "$2") || e2e_fail "no click on a dark lane was judged"
    [ "$verdict" = hit ] || return 0
    echo "the click landed after the lane lit again (attempt $attempt); a new game"
  done
  e2e_fail "five clicks on a dark lane were all hits"
}

# e2e_forget PID: a process that has ended and been waited for.
e2e_forget() {
  local pid kept=()
  for pid in "${E2E_PIDS[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  E2E_PIDS=("${kept[@]}")
}

e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

# e2e_close PID [COMMAND...]: Alt+F4 in the game window, then as e2e_quit.
e2e_close() {
  local pid=$1
  shift
  e2e_game "$pid"
  e2e_quit "$pid" "$@"
}

# e2e_quit PID [COMMAND...]: Alt+F4 to whatever holds the keyboard, COMMAND
# run meanwhile (it sees the fade and must end by itself), then the program
# must end by itself with status 0. E2E_CLOSE_MS is how long that took.
e2e_quit() {
  local pid=$1 closed status
  shift
  closed=$(e2e_now_ms)
  xdotool key alt+F4
  if (($#)); then "$@"; fi
  e2e_until 15 e2e_ended "$pid" || e2e_fail "the program did not end after Alt+F4"
  E2E_CLOSE_MS=$(($(e2e_now_ms) - closed))
  set +e
  wait "$pid"
  status=$?
  set -e
  e2e_forget "$pid"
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

# --- Soft checks ---------------------------------------------------------------

# A check that should not stop the script: the failure is printed at once, the
# script goes on so that one run shows every failing check, and e2e_end fails.
E2E_MISSED=0
e2e_miss() {
  echo "FAIL: ${CASE:+$CASE: }$*" >&2
  E2E_MISSED=$((E2E_MISSED + 1))
}

# e2e_end NAME: the closing line; fails the script when a soft check failed.
e2e_end() {
  if [ "$E2E_MISSED" -gt 0 ]; then
    echo "$1: $E2E_MISSED check(s) failed"
    exit 1
  fi
  echo "$1: all checks passed"
}

# --- Desktops: window manager, compositor, Wayland -----------------------------

e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }

# e2e_start_openbox: openbox with its stock configuration managing the screen.
e2e_start_openbox() {
  mkdir -p "$E2E_TMP/home"
  HOME="$E2E_TMP/home" openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_until 10 e2e_wm_ready || e2e_fail "openbox did not take the screen: $(cat "$E2E_TMP/openbox.log")"
}

# xcompmgr names the window that holds the compositing manager selection.
e2e_compositor_ready() { xdotool search --name '^xcompmgr$' >/dev/null 2>&1; }

# e2e_start_compositor: xcompmgr compositing the screen; it paints the root
# in a plain grey where no window is.
e2e_start_compositor() {
  xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
  E2E_COMPOSITOR_PID=$!
  E2E_PIDS+=("$E2E_COMPOSITOR_PID")
  e2e_until 10 e2e_compositor_ready || e2e_fail "xcompmgr did not start: $(cat "$E2E_TMP/xcompmgr.log")"
}

e2e_wayland_ready() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; }
e2e_weston_window() { xdotool search --onlyvisible --class weston 2>/dev/null | head -n1 | grep .; }
# The desktop shell has drawn its background.
e2e_weston_ready() {
  e2e_shot "$E2E_TMP/weston-ready.miff" "$E2E_WESTON" 2>/dev/null \
    && [ "$(e2e_pixels "$E2E_TMP/weston-ready.miff" 0,0)" = "$(e2e_rgb "$E2E_WESTON_BACKGROUND")" ]
}

# e2e_start_weston: a Wayland compositor (weston's desktop shell, drawn into
# one window of the X server) with a plain background, no panel and no
# animations; its X window in E2E_WESTON. Exports WAYLAND_DISPLAY and a
# private XDG_RUNTIME_DIR; a program started with the prefix "${E2E_WAYLAND[@]}"
# is a Wayland client of it.
E2E_WESTON_SIZE=(1200 900)
E2E_WESTON_BACKGROUND='#203040'
e2e_start_weston() {
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime" WAYLAND_DISPLAY=migunok-e2e
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  cat >"$E2E_TMP/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff${E2E_WESTON_BACKGROUND#\#}
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
INI
  weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --config="$E2E_TMP/weston.ini" \
    --width="${E2E_WESTON_SIZE[0]}" --height="${E2E_WESTON_SIZE[1]}" >"$E2E_TMP/weston.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_until 20 e2e_wayland_ready || e2e_fail "weston did not start: $(tail -n 20 "$E2E_TMP/weston.log")"
  E2E_WESTON=$(e2e_until 10 e2e_weston_window) || e2e_fail "weston's X window did not show"
  e2e_until 20 e2e_weston_ready || e2e_fail "weston's desktop did not show: $(tail -n 20 "$E2E_TMP/weston.log")"
  E2E_WAYLAND=(env QT_QPA_PLATFORM=wayland)
}

# e2e_frame WINDOW: "x y width height" of the window with the frame that the
# window manager reports around it (_NET_FRAME_EXTENTS; none without one).
e2e_frame() {
  local info x y w h left=0 right=0 top=0 bottom=0 extents
  info=$(xwininfo -id "$1") || return 1
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
  [ -z "$extents" ] || IFS=', ' read -r left right top bottom <<<"$extents"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# e2e_workarea: "x y width height" of the screen less what the window manager
# keeps for itself (_NET_WORKAREA); the whole screen without one.
e2e_workarea() {
  local area info
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p' | tr -d ',' | cut -d' ' -f1-4)
  if [ -z "$area" ]; then
    info=$(xwininfo -root)
    area="0 0 $(sed -n 's/^ *Width: *//p' <<<"$info") $(sed -n 's/^ *Height: *//p' <<<"$info")"
  fi
  echo "$area"
}

# e2e_expect_centred WINDOW WHAT: the window with its frame stands in the
# middle of the work area, within 2 px either way (a soft check).
e2e_expect_centred() {
  local x y w h ax ay aw ah dx dy
  read -r x y w h < <(e2e_frame "$1")
  read -r ax ay aw ah < <(e2e_workarea)
  # Doubled, so that half pixels count exactly.
  dx=$((2 * x + w - 2 * ax - aw))
  dy=$((2 * y + h - 2 * ay - ah))
  echo "$2: frame ${w}x${h} at $x,$y, centre off by $((dx / 2)),$((dy / 2)) px"
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] \
    || e2e_miss "$2 is not centred: its frame ${w}x${h}+$x+$y is $((dx / 2)),$((dy / 2)) px off the middle of ${aw}x${ah}+$ax+$ay"
}

# e2e_expect_no_maximise WINDOW WHAT: the window manager offers neither
# maximising nor resizing it (a soft check).
e2e_expect_no_maximise() {
  local actions
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.* = //p')
  echo "$2 allows: $actions"
  [ -n "$actions" ] || e2e_fail "the window manager lists no actions for the $2"
  case "$actions" in
    *MAXIMIZE* | *_NET_WM_ACTION_RESIZE*) e2e_miss "the $2 can be maximised or resized: $actions" ;;
  esac
}

# e2e_key_opens PID KEY TITLE WHAT: KEY, sent to whatever holds the keyboard
# with no click or focus change first, opens the window TITLE within 3 s;
# prints its id. Otherwise a soft failure, and the key is sent again to the
# focused game window so that the script can go on.
e2e_key_opens() {
  local id
  xdotool key "$2"
  if id=$(e2e_window --pid "$1" "$3" 3); then
    echo "$id"
    return 0
  fi
  e2e_miss "$2 right after $4 did nothing until the game window was focused again"
  e2e_game "$1"
  xdotool key "$2"
  e2e_window --pid "$1" "$3" 5 || e2e_fail "$2 opened nothing even in the focused game window"
}

# --- Screenshots -----------------------------------------------------------------

# e2e_shot FILE [WINDOW]: the window's content as the X server has it (the
# root window, as composited, when none is named). xwd is faster, but it
# rebuilds the root from the windows itself and so shows no compositing.
e2e_shot() { import -silent -window "${2:-root}" "$1"; }

# e2e_shoot_while PID FOLDER [WINDOW]: screenshots into FOLDER, named by the
# moment each was started, until the process has ended (15 s at most). Two
# take turns, as one screenshot can take longer than a step of what it watches
# (more only slow the machine and the compositor down).
e2e_shoot_while() {
  local pid=$1 dir=$2 window=${3:-root} shooter shooters=()
  mkdir -p "$dir"
  for shooter in 0 1; do
    (
      deadline=$(($(e2e_now_ms) + 15000))
      sleep "0.$((shooter * 15))"
      while ! e2e_ended "$pid" && [ "$(e2e_now_ms)" -lt "$deadline" ]; do
        e2e_shot "$dir/$(e2e_now_ms).miff" "$window" 2>/dev/null || true
      done
    ) &
    shooters+=("$!")
  done
  wait "${shooters[@]}"
}

# e2e_pixels FILE X,Y...: "red green blue" (0..255) of each point, one a line.
e2e_pixels() {
  local file=$1 format='' point
  shift
  for point in "$@"; do
    format+="%[fx:int(255*p{$point}.r+.5)] %[fx:int(255*p{$point}.g+.5)] %[fx:int(255*p{$point}.b+.5)]\n"
  done
  convert "$file" -format "$format" info:
}

# e2e_rgb #RRGGBB: "red green blue", as e2e_pixels prints them.
e2e_rgb() { printf '%d %d %d' "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}"; }

# e2e_level FILE X Y WIDTH HEIGHT: the mean brightness (0..255) of that area.
e2e_level() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace gray -format '%[fx:int(255*mean+.5)]' info:
}

# e2e_colour_box FILE COLOUR [FUZZ% [not]]: "x y width height" of the largest
# 4-connected area of pixels of that colour (or, with "not", of any other
# colour); false when there is none.
e2e_colour_box() {
  local file=$1 fuzz=${3:-0} select=(-fill black +opaque "$2" -fill white -opaque "$2")
  [ "${4:-}" != not ] || select=(-fill white +opaque "$2" -fill black -opaque "$2")
  convert "$file" -alpha off -fuzz "$fuzz%" "${select[@]}" \
    -define connected-components:verbose=true -connected-components 4 null: \
    | awk '$NF ~ /255,255,255|white/ && $4 > best { best = $4; box = $2 }
           END { if (box == "") exit 1; split(box, a, /[x+]/); print a[3], a[4], a[1], a[2] }'
}

# e2e_blocky FILE X Y WIDTH HEIGHT: of the 2x2 blocks (aligned at X,Y) in that
# area that hold more than the background's colour, "INK UNIFORM": how many,
# and how many of them are one flat colour, as a picture magnified twice from
# half the resolution is.
e2e_blocky() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | od -An -v -tu1 -w$((3 * $4)) \
    | awk '{
        for (i = 1; i <= NF; i += 3) cur[(i + 2) / 3] = $i "," $(i + 1) "," $(i + 2)
        if (NR % 2 == 0) {
          for (i = 1; i < NF / 3; i += 2) {
            a = prev[i]; b = prev[i + 1]; c = cur[i]; d = cur[i + 1]
            if (a == bg && b == bg && c == bg && d == bg) continue
            ink++
            if (a == b && b == c && c == d) flat++
          }
        }
        if (NR == 1) bg = cur[1]
        for (i in cur) prev[i] = cur[i]
      }
      END { print ink + 0, flat + 0 }'
}

# e2e_expect_fade FOLDER BACKGROUND PATCH: the screenshots in FOLDER (taken
# with e2e_shoot_while during the fade) show a white 20x10 patch of the
# picture going over into the background's level BACKGROUND (0..255) in
# several steps: at least three distinct levels between the two (in steps of
# 4 of 255; Xvfb and the compositor draw exactly, so this is no noise). PATCH SHOT prints the patch's "x y" in that screenshot, or fails
# where the picture is not to be seen. A soft check.
e2e_expect_fade() {
  local dir=$1 end=$2 patch=$3 shot x y levels=() steps
  for shot in "$dir"/*.miff; do
    read -r x y < <("$patch" "$shot") || continue
    levels+=("$(e2e_level "$shot" "$x" "$y" 20 10)")
  done
  steps=$(printf '%s\n' "${levels[@]}" | awk -v lo=$((end + 4)) '$1 > lo && $1 < 251 { print int($1 / 4) }' | sort -u | wc -l)
  echo "fade: $(ls "$dir" | wc -l) screenshots, the picture's level in ${#levels[@]}: ${levels[*]}; background $end; $steps intermediate levels"
  [ "$end" -lt 224 ] || e2e_fail "the background is nearly as bright as the picture ($end)"
  [ "${#levels[@]}" -ge 2 ] || e2e_fail "the picture was in only ${#levels[@]} screenshots after Alt+F4"
  [ "$steps" -ge 3 ] || e2e_miss "the picture did not fade: $steps intermediate levels in ${levels[*]} (background $end)"
}
