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
# The results database beside them.
E2E_RESULTS='Результаты.sqlite'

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

# e2e_skip WHY: the script cannot run here; ctest counts it as skipped.
e2e_skip() {
  echo "SKIPPED: $*"
  exit 77
}

e2e_fail() {
  echo "FAIL: ${CASE:+$CASE: }$*" >&2
  exit 1
}

# The clock and the pause of every wait start no process: a dozen tests poll
# side by side, and a date and a sleep each poll were half the processes the
# suite started (and much of its CPU time). EPOCHREALTIME's decimal point
# follows the locale, so only its digits are taken.
e2e_now_ms() { echo $((${EPOCHREALTIME//[!0-9]/} / 1000)); }
# e2e_nap SECONDS: a read that runs out on a FIFO nobody writes to.
e2e_nap() { read -rt "$1" <>"$E2E_TMP/nap" || true; }

# e2e_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds
# (true; its output passes through) or the wait runs out (false). SECONDS is
# ample on an idle machine; the wait is four times that (times the sanitizer
# build's factor), so that only a hang runs it out, never a busy machine.
e2e_until() {
  local deadline=$((${EPOCHREALTIME//[!0-9]/} / 1000 + $1 * 4000 * E2E_TIME_FACTOR))
  shift
  until "$@"; do
    ((${EPOCHREALTIME//[!0-9]/} / 1000 < deadline)) || return 1
    e2e_nap 0.05
  done
}

# e2e_begin EXECUTABLE [SCREEN]: a temporary folder in $E2E_TMP, removed at
# exit with everything started here, a game folder in it holding a copy of the
# program in $E2E_DIR, the paths of the settings file and the history log the
# program keeps there in $ini and $log, and a private X server (SCREEN as
# WIDTHxHEIGHT, 1280x1024 unless given) in $DISPLAY; with SCREEN "none" no
# X server, for a compositor that brings its own screen.
e2e_begin() {
  E2E_EXE=$(readlink -f "$1")
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  mkfifo "$E2E_TMP/nap"
  E2E_DIR="$E2E_TMP/Игра"
  ini="$E2E_DIR/$E2E_INI"
  log="$E2E_DIR/$E2E_LOG"
  e2e_game_dir "$E2E_DIR"
  if [ "${2:-}" = none ]; then
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  else
    e2e_start_x "${2:-1280x1024}"
  fi
}

# e2e_accessibility_session SCRIPT ARGS...: before e2e_begin, runs the script
# again inside a D-Bus session of its own whose accessibility bus is up and
# marked in use, as a screen reader leaves it on starting, so that the
# program's Qt connects to it at start and the AT-SPI probes
# (tests/support/atspi_probe.py) read the program as a screen reader does;
# skips where the session or the probes cannot be had.
# Debian's python3-pyatspi belongs to Debian's own Python, whatever else is
# on the PATH: the probes run with $E2E_ATSPI_PYTHON.
E2E_ATSPI_PYTHON=/usr/bin/python3
e2e_accessibility_session() {
  if [ -z "${E2E_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null && "$E2E_ATSPI_PYTHON" -c 'import pyatspi' 2>/dev/null \
      && [ -x /usr/libexec/at-spi-bus-launcher ] \
      || e2e_skip "needs dbus-daemon, at-spi2-core and python3-pyatspi (./test.sh installs them)"
    # The accessibility bus's socket goes in the runtime folder, else in the
    # user's cache folder, one path for every test of that user: each test
    # has a runtime folder of its own, or one test's bus ending would take
    # the socket from under another's probes.
    E2E_ACCESSIBILITY_RUNTIME=$(mktemp -d)
    export E2E_ACCESSIBILITY_RUNTIME XDG_RUNTIME_DIR=$E2E_ACCESSIBILITY_RUNTIME
    E2E_PRIVATE_BUS=1 exec dbus-run-session -- bash "$@"
  fi
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null \
    || e2e_fail "no accessibility bus"
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || e2e_fail "could not switch accessibility on"
}

# e2e_atspi PROBE ARGS...: runs the AT-SPI probe tests/e2e/PROBE; its status.
e2e_atspi() { "$E2E_ATSPI_PYTHON" "$E2E_SUPPORT/../e2e/$1" "${@:2}"; }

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
  [ -z "${E2E_ACCESSIBILITY_RUNTIME:-}" ] || rm -rf "$E2E_ACCESSIBILITY_RUNTIME"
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
  [ -f "$1" ] || e2e_fail "there is no $1"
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

# --- The folder lock -------------------------------------------------------------

# e2e_hold_lock DIR: another process takes DIR's lock and stops, as a copy
# stopped in the middle of a write would; its pid in E2E_HOLDER. The lock
# belongs to the process's open folder, so it stays held while the process
# is stopped, until e2e_release_lock lets it go on and end.
e2e_hold_lock() {
  (
    exec 9<"$1"
    flock -x 9
    kill -STOP "$BASHPID"
  ) &
  E2E_HOLDER=$!
  E2E_PIDS+=("$E2E_HOLDER")
  e2e_until 5 e2e_holder_stopped || e2e_fail "the lock holder did not stop"
  e2e_lock_held "$1" || e2e_fail "the stopped holder does not hold the lock"
}
e2e_holder_stopped() { [ "$(awk '{print $3}' "/proc/$E2E_HOLDER/stat" 2>/dev/null)" = T ]; }

# e2e_lock_held DIR: true while some process holds DIR's lock.
e2e_lock_held() { ! flock -n -x "$1" true; }

# e2e_release_lock: the holder goes on, lets the lock go and ends.
e2e_release_lock() {
  kill -CONT "$E2E_HOLDER"
  wait "$E2E_HOLDER" || true
  e2e_forget "$E2E_HOLDER"
}

# With QT_LOGGING_RULES="migunok.files.info=true" the program says on standard
# error each time a file operation found the lock held.
E2E_FILES_LOG=(env QT_LOGGING_RULES=migunok.files.info=true)

# e2e_lock_tries FILE [KIND]: how many tries the program's standard error in
# FILE reports as refused for a held folder lock (KIND LockBusy, the default)
# or a results database another program holds (KIND DatabaseBusy).
e2e_lock_tries() {
  local tries=0
  [ ! -f "$1" ] || tries=$(grep -c ": not done, ${2:-LockBusy}" "$1" || true)
  echo "${tries:-0}"
}

# e2e_lock_tried FILE COUNT [KIND]: true once FILE reports at least COUNT.
e2e_lock_tried() { [ "$(e2e_lock_tries "$1" "${3:-LockBusy}")" -ge "$2" ]; }

# --- Windows -----------------------------------------------------------------

# e2e_find_box PID: prints the id of the process's box over its game window
# (titled as the game window is, and not it: E2E_GAME, which e2e_game sets).
e2e_find_box() {
  local id
  for id in $(xdotool search --onlyvisible --all --pid "$1" --name '^Мигунок$' 2>/dev/null || true); do
    [ "$id" = "$E2E_GAME" ] || e2e_is_picture "$id" || { echo "$id" && return 0; }
  done
  return 1
}
e2e_no_box() { ! e2e_find_box "$1" >/dev/null; }

# e2e_close_box PID: waits for the process's box over its game window and
# closes it with Enter.
e2e_close_box() {
  local box
  box=$(e2e_until 5 e2e_find_box "$1") || e2e_fail "no box over the game window"
  e2e_focus "$box"
  xdotool key Return
  e2e_until 5 e2e_no_box "$1" || e2e_fail "Enter did not close the box"
}

# e2e_error_box PID REGEX: in an accessibility session, the process's error
# box, read as a screen reader reads it, says REGEX (a soft check); then it is
# closed with Enter.
e2e_error_box() {
  e2e_atspi error_box.py "$1" $((20 * E2E_TIME_FACTOR)) "$2" || e2e_miss "the error box does not say $2"
  e2e_close_box "$1"
}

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
# No pause before the first key: the prompt gave its edit the focus before it
# was mapped, the X server sends the prompt's FocusIn before the keys that
# follow the focus change, and Qt hands each key to the window whose FocusIn
# it handled last.
e2e_name() {
  /usr/bin/python3 "$E2E_SUPPORT/keymap.py" "$3" || e2e_fail "the name's letters could not be given keys"
  xdotool windowfocus --sync "$2"
  xdotool type --delay 120 "$3"
  xdotool key Return
  e2e_gone --pid "$1" "Ввод имени" 5 || e2e_fail "the name prompt did not close"
}

# e2e_start_named [--files FOLDER] DIR TYPED WANT CHECK [COMMAND PREFIX...]: a
# fresh start in DIR (no settings file, no log in FOLDER, DIR unless given),
# CHECK run once the prompt is up, TYPED typed as the name, until the log's
# player line starts with the Windows-1251 bytes of WANT. e2e_name gives
# every letter a key of its own before typing (keymap.py), so that xdotool
# remaps nothing meanwhile; should a letter still be lost on the way in (not
# by the program), that shape of difference is worth another start, four
# times at most.
e2e_start_named() {
  local files='' dir typed want check attempt got
  if [ "$1" = --files ]; then
    files=$2
    shift 2
  fi
  dir=$1 typed=$2 check=$4 files=${files:-$1}
  want=$(printf '%s' "$3" | iconv -f UTF-8 -t CP1251 | e2e_hex)
  shift 4
  for attempt in 1 2 3 4 5; do
    rm -f "$files/$E2E_INI" "$files/$E2E_LOG"
    e2e_start "$dir" "$@"
    "$check"
    e2e_name "$E2E_PID" "$E2E_PROMPT" "$typed"
    e2e_wait_lines "$files/$E2E_LOG" 1 5 || e2e_fail "no player line"
    got=$(e2e_hex <"$files/$E2E_LOG")
    got=${got%%203a3e20*} # the name ends at " :> "
    if [ "$attempt" -lt 5 ] && e2e_keys_dropped "$got" "$want"; then
      echo "xdotool lost a key of the name ($(e2e_text "$files/$E2E_LOG")); starting again"
      kill -9 "$E2E_PID"
      wait "$E2E_PID" 2>/dev/null || true
      continue
    fi
    return 0
  done
}

# e2e_start_tester DELAY_MS: four lanes of that starting delay in E2E_DIR's
# settings file, the program started there and named "Tester".
e2e_start_tester() {
  e2e_write "$E2E_DIR/$E2E_INI" "count=4\\r\\ninterval=$1\\r\\n"
  e2e_start_named "$E2E_DIR" "Tester" "Tester" true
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

# Where the settings dialog's two fields are clicked: the middle of the lane
# count's and of the delay's (their rectangles in SettingsDialog.cpp).
E2E_SETTINGS_COUNT_AT=(296 18)
E2E_SETTINGS_DELAY_AT=(296 42)

# e2e_settings PID COUNT INTERVAL: F5, both values, Enter.
e2e_settings() {
  local title=$E2E_SETTINGS_TITLE dialog
  e2e_game "$1"
  xdotool key F5
  dialog=$(e2e_window --pid "$1" "$title" 5) || e2e_fail "F5 opened no settings dialog"
  e2e_focus "$dialog"
  xdotool mousemove --window "$dialog" "${E2E_SETTINGS_COUNT_AT[@]}" click 1
  xdotool key ctrl+a
  xdotool type "$2"
  xdotool mousemove --window "$dialog" "${E2E_SETTINGS_DELAY_AT[@]}" click 1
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

# e2e_win PID LANES: a won game: each lane clicked the moment it is drawn lit
# (read straight from the X server), so that the click lands before the
# lane's next tick however busy the machine is, short of a stall of a whole
# delay. Such a stall makes the click a miss, and the game rightly lost: its
# defeat line is kept in E2E_WIN_MISSES (as e2e_expect_bytes takes text) and
# a new game started, up to five. E2E_WIN_LINES counts the lines the games
# logged: the defeats and the victory.
E2E_WIN_MISSES=""
E2E_WIN_LINES=1
e2e_win() {
  local attempt verdict
  E2E_WIN_MISSES=""
  E2E_WIN_LINES=1
  for attempt in 1 2 3 4 5; do
    e2e_new_game "$1"
    verdict=$(/usr/bin/python3 "$E2E_SUPPORT/lane_click.py" "$E2E_GAME" "$2" win) || e2e_fail "no click on a lit lane was judged"
    [ "$verdict" = won ] && return 0
    [[ $verdict =~ ^miss\ ([0-9]+)$ ]] || e2e_fail "lane_click.py said: $verdict"
    echo "a click landed after its lane went dark again ($verdict, attempt $attempt): the machine stalled for a whole delay; a new game"
    E2E_WIN_MISSES+="   Поражение! ${BASH_REMATCH[1]} полоса сверху.\r\n"
    E2E_WIN_LINES=$((E2E_WIN_LINES + 1))
  done
  e2e_fail "five games in a row were lost to late clicks"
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
  local pid=$1 closed
  shift
  closed=$(e2e_now_ms)
  xdotool key alt+F4
  if (($#)); then "$@"; fi
  e2e_until 15 e2e_ended "$pid" || e2e_fail "the program did not end after Alt+F4"
  E2E_CLOSE_MS=$(($(e2e_now_ms) - closed))
  e2e_expect_success "$pid"
}

# e2e_expect_success PID: the program, which has ended, ended with status 0.
e2e_expect_success() {
  local status
  set +e
  wait "$1"
  status=$?
  set -e
  e2e_forget "$1"
  [ "$status" -eq 0 ] || e2e_fail "exit status $status"
}

# e2e_expect_won_log FILE NAME_PATTERN OLD_LINES: the log holds OLD_LINES lines
# it had before, the player line, the lines of e2e_win's games and nothing
# more, each ending in CR LF.
e2e_expect_won_log() {
  local file=$1 name=$2 old=$3 added=$((1 + E2E_WIN_LINES)) text
  e2e_wait_lines "$file" $((old + added)) 5 || e2e_fail "the log did not get its lines: $(e2e_text "$file" | tail -n "$added")"
  text=$(e2e_text "$file" | tail -n "$added")
  e2e_player_line "$name" "$(printf '%s\n' "$text" | head -n1)"
  [ "$(printf '%s\n' "$text" | tail -n +2)" = "$(printf '%b' "${E2E_WIN_MISSES}   Победа!\r")" ] || e2e_fail "no victory line: $text"
  [ "$(e2e_line_count "$file")" -eq $((old + added)) ] || e2e_fail "the log has extra lines"
  [ "$(tr -cd '\r' <"$file" | wc -c)" -eq $((old + added)) ] || e2e_fail "a line end is not CR LF"
}

# The player line of a log: name, " :> ", date and time, CR.
E2E_PLAYER_TAIL=' :> \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\r$'

# e2e_player_line NAME_PATTERN LINE
e2e_player_line() {
  printf '%s\n' "$2" | grep -aP "^$1$E2E_PLAYER_TAIL" >/dev/null \
    || e2e_fail "player line wrong: $2 ($(printf '%s\n' "$2" | od -c | head -n 4))"
}

# e2e_session [--files FOLDER] DIR TYPED WANT CHECK [COMMAND PREFIX...]: one
# player's whole session, as e2e_start_named starts it, each step checked in
# the files byte for byte: the player line, the settings 3 and 500, a won and
# a lost game, then Alt+F4. The fade is stepped, takes at least its 255 steps
# of 5 ms (a lower bound the program sets; a busy machine only makes it
# longer), and the program ends with status 0 and writes nothing more.
e2e_session() {
  local files=$2 ini log pid player history
  [ "$1" = --files ] || files=$1
  ini="$files/$E2E_INI"
  log="$files/$E2E_LOG"
  e2e_start_named "$@"
  pid=$E2E_PID
  player=$(e2e_text "$log")
  [ "$1" = --files ] && shift 2
  e2e_player_line "$3" "$player"

  e2e_settings "$pid" 3 500
  e2e_wait_lines "$log" 2 5 || e2e_fail "no settings line"
  e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"

  # A won game: three clicks, each before the next tick, are three hits.
  e2e_win "$pid" 3
  e2e_wait_lines "$log" $((2 + E2E_WIN_LINES)) 5 || e2e_fail "no victory line: $(e2e_text "$log")"
  # A lost game: a click while the bottom lane is dark.
  e2e_lose "$pid" 3
  e2e_wait_lines "$log" $((3 + E2E_WIN_LINES)) 5 || e2e_fail "no defeat line: $(e2e_text "$log")"
  history="${player}\n   Параметры: count = 3; interval = 500\r\n${E2E_WIN_MISSES}   Победа!\r\n   Поражение! 3 полоса сверху.\r\n"
  e2e_expect_bytes "$log" "$history"

  e2e_spy_opacity "$pid"
  e2e_close "$pid"
  echo "ended ${E2E_CLOSE_MS} ms after Alt+F4 with status 0"
  [ "$E2E_CLOSE_MS" -ge 1000 ] || e2e_fail "ended after only ${E2E_CLOSE_MS} ms: the fade was cut short"
  e2e_expect_stepped_fade
  e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"
  e2e_expect_bytes "$log" "$history"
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
# Each failure is a line in a file rather than a count in a variable, so that
# one made in a subshell (a helper whose output is taken with $(...), or a
# command run beside the program) is not lost with it.
e2e_miss() {
  echo "FAIL: ${CASE:+$CASE: }$*" >&2
  echo "${CASE:+$CASE: }$*" >>"$E2E_TMP/missed"
}

# e2e_end NAME: the closing line; fails the script when a soft check failed.
e2e_end() {
  local missed=0
  [ ! -f "$E2E_TMP/missed" ] || missed=$(e2e_line_count "$E2E_TMP/missed")
  if [ "$missed" -gt 0 ]; then
    echo "$1: $missed check(s) failed:"
    sed 's/^/  /' "$E2E_TMP/missed"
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
  # The pointer off weston's window: weston draws its cursor into its output
  # where it last saw the pointer, at times its top-left corner, where the
  # background is read to see that the desktop is up (and fade_levels.py
  # reads it again); the X server's bottom-right corner is outside it.
  xdotool mousemove 9999 9999
  weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --config="$E2E_TMP/weston.ini" \
    --width="${E2E_WESTON_SIZE[0]}" --height="${E2E_WESTON_SIZE[1]}" >"$E2E_TMP/weston.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_until 20 e2e_wayland_ready || e2e_fail "weston did not start: $(tail -n 20 "$E2E_TMP/weston.log")"
  E2E_WESTON=$(e2e_until 10 e2e_weston_window) || e2e_fail "weston's X window did not show"
  e2e_until 20 e2e_weston_ready || e2e_fail "weston's desktop did not show: $(tail -n 20 "$E2E_TMP/weston.log")"
  e2e_wayland_client
}

# e2e_wayland_client: E2E_WAYLAND, the prefix that starts the program as a
# Wayland client.
#
# Under a software renderer Qt's Wayland plugin still sets up EGL, and Mesa
# loads its software driver for it; at exit eglTerminate unloads the driver
# again. What the driver set up once for the process (128 bytes) is then
# referenced from nowhere, and LeakSanitizer, which looks only after the
# unload, reports it from an unknown module that no suppression can name. In
# a sanitizer build the driver is preloaded, so the unload leaves it in place
# and its memory stays reachable; the sanitizer's runtime has to come first
# in that list. The driver is where Mesa looks for it: dri/ next to its EGL
# library.
e2e_wayland_client() {
  local asan mesa driver
  E2E_WAYLAND=(env QT_QPA_PLATFORM=wayland)
  asan=$(ldd "$E2E_EXE" | awk '$1 ~ /^libasan\.so/ { print $3 }')
  if [ -n "$asan" ]; then
    # ldconfig is in /sbin, which a user's PATH need not hold.
    mesa=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p | awk '$1 == "libEGL_mesa.so.0" && !found { print $NF; found = 1 }')
    driver="${mesa%/*}/dri/swrast_dri.so"
    [ -n "$mesa" ] && [ -f "$driver" ] || e2e_fail "Mesa's software driver not found (libEGL_mesa: '$mesa')"
    E2E_WAYLAND+=("LD_PRELOAD=$asan $driver")
  fi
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
  # The program centres a window again once the window manager has framed it,
  # some event loop turns after it is mapped: the check waits for that.
  local centred=0
  e2e_until 1 e2e_centred "$1" && centred=1
  echo "$2: $E2E_CENTRING"
  ((centred)) || e2e_miss "$2 is not centred: $E2E_CENTRING"
}

# e2e_centred WINDOW: true when the window with its frame stands in the middle
# of the work area within 2 px; says how it stands in E2E_CENTRING.
e2e_centred() {
  local x y w h ax ay aw ah dx dy
  read -r x y w h < <(e2e_frame "$1")
  read -r ax ay aw ah < <(e2e_workarea)
  # Doubled, so that half pixels count exactly.
  dx=$((2 * x + w - 2 * ax - aw))
  dy=$((2 * y + h - 2 * ay - ah))
  E2E_CENTRING="frame ${w}x${h} at $x,$y, $((dx / 2)),$((dy / 2)) px off the middle of ${aw}x${ah}+$ax+$ay"
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
}

# e2e_expect_over WINDOW OWNER WHAT: the window with its frame lies within
# its owner's frame, as a dialog over the window it belongs to.
e2e_expect_over() {
  local x y w h ox oy ow oh
  read -r x y w h < <(e2e_frame "$1")
  read -r ox oy ow oh < <(e2e_frame "$2")
  echo "$3: ${w}x${h} at $x,$y over ${ow}x${oh} at $ox,$oy"
  [ "$x" -ge "$ox" ] && [ "$y" -ge "$oy" ] && [ $((x + w)) -le $((ox + ow)) ] && [ $((y + h)) -le $((oy + oh)) ] \
    || e2e_fail "the $3 is not over the game window"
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

# e2e_ink_runs FILE X Y WIDTH HEIGHT: of the columns in that area that hold
# dark grey ink (text drawn in black on a light background; coloured pixels,
# such as an icon's, do not count), each run of neighbours as "START WIDTH",
# START from X, one a line: a line of text gives a run a letter.
e2e_ink_runs() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | od -An -v -tu1 -w$((3 * $4)) \
    | awk -v width="$4" '{
        for (i = 1; i <= NF; i += 3) {
          hi = $i; lo = $i
          if ($(i + 1) > hi) hi = $(i + 1)
          if ($(i + 1) < lo) lo = $(i + 1)
          if ($(i + 2) > hi) hi = $(i + 2)
          if ($(i + 2) < lo) lo = $(i + 2)
          if (hi < 128 && hi - lo < 30) ink[(i - 1) / 3] = 1
        }
      }
      END {
        start = -1
        for (x = 0; x <= width; x++) {
          if ((x in ink) && start < 0) start = x
          if (!(x in ink) && start >= 0) { print start, x - start; start = -1 }
        }
      }'
}

# --- The closing fade ----------------------------------------------------------

# The picture's fade is stepped, 255 steps from opaque to gone; each check
# below asks for several distinct steps, going only down, and never for a
# number of steps in some time: how many are seen depends on how busy the
# machine is, that they are there and in order does not.

# An opacity of the X property is LEVEL * this, for LEVEL 0..255.
E2E_OPACITY_STEP=16843009

# e2e_spy_opacity PID: records each change of the process's picture window's
# _NET_WM_WINDOW_OPACITY from now until the window is gone (xprop -spy reads
# the property at each PropertyNotify the X server sends it, so it follows
# the program's own steps). Returns once the recording provably runs: xprop
# selects the events only after printing the current value, so the value the
# window has at the start of the fade (opaque) is set here until xprop has
# reported it.
e2e_spy_opacity() {
  E2E_OPACITY_WINDOW=$(e2e_find_picture --hidden "$1") || e2e_fail "no picture window"
  E2E_OPACITY_LOG="$E2E_TMP/opacity"
  xprop -spy -id "$E2E_OPACITY_WINDOW" _NET_WM_WINDOW_OPACITY >"$E2E_OPACITY_LOG" 2>&1 &
  E2E_OPACITY_PID=$!
  E2E_PIDS+=("$E2E_OPACITY_PID")
  e2e_until 5 e2e_has_lines "$E2E_OPACITY_LOG" 1 || e2e_fail "xprop -spy printed nothing"
  e2e_until 5 e2e_opacity_spied || e2e_fail "xprop -spy reported no change of the opacity"
}
e2e_opacity_spied() {
  xprop -id "$E2E_OPACITY_WINDOW" -f _NET_WM_WINDOW_OPACITY 32c -set _NET_WM_WINDOW_OPACITY $((255 * E2E_OPACITY_STEP))
  e2e_has_lines "$E2E_OPACITY_LOG" 2
}

# e2e_expect_stepped_fade: after e2e_spy_opacity and the program's end, the
# opacities recorded are each one of the 256 levels, never rise, and hold at
# least three distinct levels between opaque and gone.
e2e_expect_stepped_fade() {
  local result between odd rose changes
  kill "$E2E_OPACITY_PID" 2>/dev/null || true
  wait "$E2E_OPACITY_PID" 2>/dev/null || true
  e2e_forget "$E2E_OPACITY_PID"
  result=$(sed -n 's/^_NET_WM_WINDOW_OPACITY(CARDINAL) = //p' "$E2E_OPACITY_LOG" | awk -v step="$E2E_OPACITY_STEP" '
    { if ($1 % step != 0) odd = odd " " $1
      level = $1 / step
      if (NR > 1 && level > last) rose = rose " " last "->" level
      last = level
      if (level > 0 && level < 255 && !(level in seen)) { seen[level] = 1; between++; list = list " " level } }
    END { printf "%d %s|%s|%s|%d\n", between + 0, list, odd, rose, NR }')
  IFS='|' read -r between odd rose changes <<<"$result"
  echo "fade: $changes opacity changes recorded; levels between opaque and gone:${between#* }"
  [ -z "$odd" ] || e2e_fail "opacities that are none of the 256 levels:$odd"
  [ -z "$rose" ] || e2e_fail "the opacity rose during the fade:$rose"
  [ "${between%% *}" -ge 3 ] || e2e_fail "the fade is not stepped: ${between%% *} level(s) between opaque and gone"
}

# e2e_fade_levels WINDOW PID BACKGROUND: prints, until the process has ended,
# the mean brightness (0..255) of a patch of the picture's white top lane in
# the X window WINDOW (weston's), where the picture is the one 400x300 area
# not of the BACKGROUND colour (#RRGGBB); see fade_levels.py.
e2e_fade_levels() { /usr/bin/python3 -B "$E2E_SUPPORT/fade_levels.py" "$@"; }

# e2e_expect_fade_levels FILE: the readings of e2e_fade_levels (the
# background's level on the first line): they never rise by more than a
# rounding, and show at least three levels (in steps of 4 of 255: weston
# draws exactly) between opaque and the background. A soft check: the
# readings are of what reached the screen.
e2e_expect_fade_levels() {
  local result end readings steps rose
  result=$(awk '
    NR == 1 { end = $1; next }
    { if (NR > 2 && $1 > last + 2) rose = rose " " last "->" $1
      last = $1; n++
      if ($1 > end + 4 && $1 < 251) { bucket = int($1 / 4); if (!(bucket in seen)) { seen[bucket] = 1; steps++ } } }
    END { printf "%d|%d|%d|%s\n", end, n, steps + 0, rose }' "$1")
  IFS='|' read -r end readings steps rose <<<"$result"
  echo "fade: $readings readings of the picture, $steps distinct levels between opaque and the background ($end)"
  [ "$end" -lt 224 ] || e2e_fail "the background is nearly as bright as the picture ($end)"
  [ "$readings" -ge 1 ] || e2e_fail "the picture was never seen after Alt+F4"
  [ -z "$rose" ] || e2e_miss "the picture grew brighter during the fade:$rose"
  [ "$steps" -ge 3 ] || e2e_miss "the picture did not fade: $steps levels between opaque and the background in the readings $(uniq "$1" | tr '\n' ' ')"
}
