#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program on KDE's compositor, KWin (its virtual screen, from Debian's
# package), as a native Wayland client ("wayland") or through KWin's
# Xwayland ("xwayland"): the picture kept out of the task bar, the window
# switcher and the keyboard; the name prompt with the keyboard; a game won
# with Space; the name prompt, the settings, the help window and the
# results window each over the game window, and the keyboard back in the
# game window the moment each of the first three closes; a click on the
# game window while a dialog is open leaving the keyboard with the dialog
# (through Xwayland also a click straight into the X server, as on KWin's
# X11 session); the fade; exit status 0 and the same files as on
# X11. Where the windows stand and which is active is read from KWin itself
# (tests/support/kwin.sh). Keys go to a Wayland client through KWin's fake
# input (tests/support/kwin_input.c), to an X client with xdotool; clicks
# always through KWin, as a player's do.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/kwin.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/kwin.sh"
mode=$2
kwin_input=$3
e2e_begin "$1" none
case $mode in
  wayland)
    # Screenshots, which the fade is read from, only with OpenGL.
    e2e_start_kwin --opengl
    e2e_wayland_client
    platform=("${E2E_WAYLAND[@]}")
    ;;
  xwayland)
    e2e_start_kwin
    platform=(env QT_QPA_PLATFORM=xcb)
    ;;
  *) e2e_fail "no such lane: $mode" ;;
esac
# keys STEP...: kwin_input's steps ("key COMBINATION", "type TEXT"), to
# whatever holds the keyboard.
keys() {
  if [ "$mode" = wayland ]; then
    "$kwin_input" "$@" || e2e_fail "kwin_input could not send: $*"
    return
  fi
  while (($#)); do
    case $1 in
      key) xdotool key "$2" ;;
      type) xdotool type --delay 120 "$2" ;;
    esac
    shift 2
  done
}
# click X Y: the left button at that point of the screen.
click() { "$kwin_input" move "$1" "$2" click || e2e_fail "kwin_input could not click"; }
# A point of the pointer's where no window of the program stands.
"$kwin_input" move 2 2 || e2e_fail "kwin_input cannot reach KWin"

# window CAPTION SECONDS: waits for the program's window; prints its facts.
window() { e2e_until "$2" e2e_kwin_window "$pid" "$1"; }
window_gone() { ! e2e_kwin_window "$pid" "$1" >/dev/null; }
fact() { e2e_kwin_fact "$@"; }
# active_window: the facts of the window that holds the keyboard.
active_window() { e2e_kwin_windows | awk -F '\t' '$8 == "true"'; }

# expect_picture_apart WHEN: the picture stands in the middle of the
# screen, takes no keyboard and, as a Wayland client, which tells KWin so
# itself, stays out of the task bar and the window switcher (soft checks).
# An X client's picture is typed a splash screen instead, which KWin's
# switcher leaves out by its type; its own skipTaskbar and skipSwitcher stay
# false there, and are only shown.
expect_picture_apart() {
  local picture
  picture=$(e2e_kwin_picture "$pid") || { e2e_miss "no picture $1"; return; }
  echo "picture $1: at $(fact "$picture" x),$(fact "$picture" y), skipTaskbar $(fact "$picture" skipTaskbar), skipSwitcher $(fact "$picture" skipSwitcher), active $(fact "$picture" active)"
  [ "$(fact "$picture" active)" = false ] || e2e_miss "the picture took the keyboard $1"
  # In the middle of the screen, as the program puts it.
  [ "$(fact "$picture" x),$(fact "$picture" y)" = "$(((E2E_KWIN_SIZE[0] - 400) / 2)),$(((E2E_KWIN_SIZE[1] - 300) / 2))" ] \
    || e2e_miss "the picture stands at $(fact "$picture" x),$(fact "$picture" y) $1, not in the middle of the screen"
  [ "$mode" = wayland ] || return 0
  [ "$(fact "$picture" skipTaskbar)" = true ] || e2e_miss "the task bar lists the picture $1"
  [ "$(fact "$picture" skipSwitcher)" = true ] || e2e_miss "the window switcher lists the picture $1"
}

# window_active CAPTION: the program's window of that caption holds the keyboard.
window_active() {
  local facts
  facts=$(e2e_kwin_window "$pid" "$1") && [ "$(fact "$facts" active)" = true ]
}

# expect_over_game FACTS WHAT: the dialog stands within the game window and
# holds the keyboard, once KWin has activated it (soft checks).
# over_game CAPTION: the window of that caption stands within the game window.
over_game() {
  local dialog game
  dialog=$(e2e_kwin_window "$pid" "$1") && game=$(e2e_kwin_window "$pid" "Мигунок") && e2e_kwin_inside "$dialog" "$game"
}
expect_over_game() {
  local game caption
  caption=$(fact "$1" caption)
  e2e_until 2 window_active "$caption" || true
  # The program puts its window in place again once KWin has framed it (or
  # placed it elsewhere itself), which a loaded machine may show a moment late.
  e2e_until 2 over_game "$caption" || true
  set -- "$(e2e_kwin_window "$pid" "$caption" || echo "$1")" "$2"
  game=$(e2e_kwin_window "$pid" "Мигунок") || e2e_fail "no game window under the $2"
  echo "$2: $(fact "$1" width)x$(fact "$1" height) at $(fact "$1" x),$(fact "$1" y); game window $(fact "$game" width)x$(fact "$game" height) at $(fact "$game" x),$(fact "$game" y)"
  e2e_kwin_inside "$1" "$game" || e2e_miss "the $2 is not over the game window"
  window_active "$(fact "$1" caption)" || e2e_miss "the $2 does not hold the keyboard"
}

# The hand-edited delay of 5 s, far above the settings dialog's range, lets
# four presses of Space land within the game's first lit phase however late
# a busy machine hands them over.
e2e_write "$ini" "count=4\\r\\ninterval=5000\\r\\n"
e2e_launch "$E2E_DIR" "${platform[@]}"
pid=$E2E_PID
e2e_until 60 e2e_kwin_picture "$pid" >/dev/null || e2e_fail "the picture did not appear"
expect_picture_apart "at the start"
picture=$(e2e_kwin_picture "$pid")
picture_x=$(fact "$picture" x)
picture_y=$(fact "$picture" y)

prompt=$(window "Ввод имени" 60) || e2e_fail "no name prompt"
e2e_until 5 e2e_kwin_window "$pid" "Мигунок" >/dev/null || e2e_fail "no game window"
expect_over_game "$prompt" "name prompt"
if [ "$mode" = wayland ]; then
  # KWin draws the title bar (xdg-decoration), so the prompt needs no room
  # for Qt's own bar: its surface is its client area, as wide as its prompt
  # text (in DejaVu Sans) and two margins of 8, as on X11. KWin's answer
  # comes after the prompt is first shown, which may show it wide until then.
  prompt_narrow() {
    prompt=$(e2e_kwin_window "$pid" "Ввод имени") && [ "$(fact "$prompt" surfaceWidth)" -eq 225 ]
  }
  e2e_until 2 prompt_narrow || true
  echo "name prompt's surface: $(fact "$prompt" surfaceWidth)x$(fact "$prompt" surfaceHeight), frame $(fact "$prompt" width)"
  [ "$(fact "$prompt" surfaceWidth)" -eq 225 ] \
    || e2e_miss "the name prompt is $(fact "$prompt" surfaceWidth) px wide where KWin draws its title bar, not 225"
fi
keys type Tester key Return
e2e_until 5 window_gone "Ввод имени" || e2e_fail "Enter did not close the name prompt"
e2e_wait_lines "$log" 1 5 || e2e_fail "the name prompt took no name"
player=$(e2e_text "$log")
e2e_player_line "Tester" "$player"

# Right after the prompt: F2, then Space for each of the four lanes. Only
# the game window answers either.
# click_game: a click on the game window's field, the player's way to give
# it the keyboard.
click_game() {
  local game
  game=$(e2e_kwin_window "$pid" "Мигунок") || e2e_fail "no game window"
  click $(($(fact "$game" x) + 20)) $(($(fact "$game" y) + $(fact "$game" height) - 20))
}
win=(key F2 key space key space key space key space)
keys "${win[@]}"
if ! e2e_wait_lines "$log" 2 3; then
  e2e_miss "F2 and Space right after the name prompt won no game"
  click_game
  keys "${win[@]}"
  e2e_wait_lines "$log" 2 5 || e2e_fail "F2 and Space won no game even after a click on the game window"
fi
e2e_expect_bytes "$log" "${player}\n   Победа!\r\n"

# As a Wayland client the program cannot place its windows: KWin puts each
# dialog over the window it belongs to. The game window goes away from the
# middle first, where KWin would put a dialog that it did not know to be the
# game window's. (As an X client the program centres every window on the
# screen itself, as on any X11 desktop, the game window too: its dialogs
# are over it where it stands.)
if [ "$mode" = wayland ]; then
  game_at_corner() { [ "$(e2e_kwin_window "$pid" "Мигунок" | cut -f 2,3)" = $'0\t0' ]; }
  e2e_kwin_move "$pid" "Мигунок" 0 0
  e2e_until 2 game_at_corner || e2e_fail "KWin did not move the game window"
fi

# The settings: a click on the game window beside it must leave the
# keyboard with the dialog, as on X11 (the click activates the game window
# first, in KWin, and the dialog takes the keyboard back), so that the
# dialog's keys that follow reach it (the OK button holds the focus when it
# opens).
settings_caption="Параметры игры (настройки игры)"
keys key F5
settings=$(window "$settings_caption" 5) || e2e_fail "F5 opened no settings dialog"
expect_over_game "$settings" "settings dialog"
settings_keys=(key Tab key Tab key Tab key ctrl+a type 3 key Tab key ctrl+a type 500 key Return)
# The button is held until the dialog is active again: a Wayland compositor
# hands the keyboard on only for a request made with the serial of a button
# still down, and a player's click lasts some tenths of a second. Through
# KWin's Xwayland this click is left out: there KWin at times gives the
# keyboard to the game window on a busy machine and then refuses the
# dialog's request to have it back while the button is down; the click
# straight into the X server below is checked there instead.
if [ "$mode" = wayland ]; then
  game=$(e2e_kwin_window "$pid" "Мигунок") || e2e_fail "no game window"
  "$kwin_input" move $(($(fact "$game" x) + 20)) $(($(fact "$game" y) + $(fact "$game" height) - 20)) \
    hold "$E2E_TMP/release" &
  holder=$!
  E2E_PIDS+=("$holder")
  active_again=0
  e2e_until 3 window_active "$settings_caption" && active_again=1
  touch "$E2E_TMP/release"
  wait "$holder" || e2e_fail "kwin_input could not click"
  e2e_forget "$holder"
  if ((active_again)); then
    keys "${settings_keys[@]}"
    e2e_until 5 window_gone "$settings_caption" || e2e_miss "the settings dialog holds the keyboard, but its keys did not close it"
  else
    e2e_miss "a click on the game window took the keyboard from the settings dialog (active: $(active_window | cut -f 13))"
  fi
fi
if ! window_gone "$settings_caption"; then
  settings=$(e2e_kwin_window "$pid" "$settings_caption") || e2e_fail "the settings dialog went away"
  click $(($(fact "$settings" x) + $(fact "$settings" width) / 2)) $(($(fact "$settings" y) + 8))
  keys "${settings_keys[@]}"
  e2e_until 5 window_gone "$settings_caption" || e2e_fail "the settings dialog took no keys even when clicked"
fi
e2e_wait_lines "$log" 3 5 || e2e_fail "the settings dialog wrote no line"
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"

# Right after the settings: F1, the help window; Tab to its one button,
# Space presses it.
keys key F1
if ! help=$(window "Справка по программе \"Мигунок\"" 3); then
  e2e_miss "F1 right after the settings dialog opened nothing"
  click_game
  keys key F1
  help=$(window "Справка по программе \"Мигунок\"" 5) || e2e_fail "F1 opened no help window even after a click"
fi
expect_over_game "$help" "help window"
keys key Tab key space
e2e_until 5 window_gone "Справка по программе \"Мигунок\"" || e2e_fail "the help window's button did not close it"

# Right after the help window: F3, the results window, over the game window
# as the other dialogs; Esc closes it.
keys key F3
if ! results=$(window "Результаты" 3); then
  e2e_miss "F3 right after the help window opened nothing"
  click_game
  keys key F3
  results=$(window "Результаты" 5) || e2e_fail "F3 opened no results window even after a click"
fi
expect_over_game "$results" "results window"
keys key Escape
e2e_until 5 window_gone "Результаты" || e2e_fail "Esc did not close the results window"

# Right after the help window: F5 again, Enter keeps the values.
keys key F5
if ! window "$settings_caption" 3 >/dev/null; then
  e2e_miss "F5 right after the help window opened nothing"
  click_game
  keys key F5
  window "$settings_caption" 5 >/dev/null || e2e_fail "F5 opened no settings dialog even after a click"
fi
# Through Xwayland, a click once more, the pointer straight into the X
# server as on KWin's own X11 session: KWin sees it through its X11 button
# grab and gives the clicked game window the keyboard (there is no hold to
# wait on), and the dialog must take it back before Enter. Which window is
# active is followed on the root window's _NET_ACTIVE_WINDOW: xprop -spy
# prints a line at each change, with the value it reads then, so a change
# to the game window and straight back may show as two lines of the dialog.
if [ "$mode" = xwayland ]; then
  dialog_id=$(e2e_find_window --pid "$pid" "$E2E_SETTINGS_TITLE") || e2e_fail "no settings dialog on the X server"
  game_id=$(e2e_find_window --pid "$pid" "Мигунок") || e2e_fail "no game window on the X server"
  xprop -spy -root _NET_ACTIVE_WINDOW >"$E2E_TMP/active" 2>&1 &
  spy=$!
  E2E_PIDS+=("$spy")
  e2e_until 5 e2e_has_lines "$E2E_TMP/active" 1 || e2e_fail "xprop -spy printed nothing"
  # changed: KWin has set _NET_ACTIVE_WINDOW since the spy began.
  changed() { [ "$(grep -c 'window id #' "$E2E_TMP/active")" -ge 2 ]; }
  # active_now ID: the X window ID (decimal) is the active one.
  active_now() { [ "$(sed -n 's/.*window id # //p' "$E2E_TMP/active" | tail -n1)" = "$(printf '0x%x' "$1")" ]; }
  read -r gx gy _ gh < <(e2e_frame "$game_id")
  xdotool mousemove $((gx + 20)) $((gy + gh - 20)) click 1
  e2e_until 3 changed || e2e_miss "KWin did not answer the click on the game window: $(tr '\n' ';' <"$E2E_TMP/active")"
  e2e_until 3 active_now "$dialog_id" \
    || e2e_miss "a click on the game window straight into Xwayland took the keyboard from the settings dialog ($(tail -n 3 "$E2E_TMP/active" | tr '\n' ';'))"
  kill "$spy"
  e2e_forget "$spy"
  if ! active_now "$dialog_id"; then
    settings=$(e2e_kwin_window "$pid" "$settings_caption") || e2e_fail "the settings dialog went away"
    click $(($(fact "$settings" x) + $(fact "$settings" width) / 2)) $(($(fact "$settings" y) + 8))
  fi
fi
keys key Return
e2e_until 5 window_gone "$settings_caption" || e2e_fail "Enter did not close the settings dialog"
e2e_wait_lines "$log" 4 5 || e2e_fail "the settings dialog wrote no line"
history="${player}\n   Победа!\r\n   Параметры: count = 3; interval = 500\r\n   Параметры: count = 3; interval = 500\r\n"
e2e_expect_bytes "$log" "$history"

# The fade, and the end: Alt+F4 in the game window. Where the program is an
# X client it fades the picture through the window's opacity, recorded at
# each change as on X11; as a Wayland client it paints the picture fainter,
# read from KWin's screenshots of its place.
if [ "$mode" = wayland ]; then
  e2e_kwin_fade_levels "$pid" "$picture_x" "$picture_y" $((E2E_KWIN_SIZE[0] - 30)) $((E2E_KWIN_SIZE[1] - 20)) \
    >"$E2E_TMP/levels" &
  probe=$!
  E2E_PIDS+=("$probe")
  e2e_until 10 e2e_has_lines "$E2E_TMP/levels" 1 || e2e_fail "the fade probe did not start"
else
  e2e_spy_opacity "$pid"
  # What KWin blends the picture by, as often as a script can ask it.
  (while ! e2e_ended "$pid"; do e2e_kwin_picture "$pid" | cut -f 12 || true; done >"$E2E_TMP/kwin-opacity") &
  sampler=$!
  E2E_PIDS+=("$sampler")
fi
closed=$(e2e_now_ms)
keys key alt+F4
e2e_until 2 e2e_kwin_picture "$pid" >/dev/null && expect_picture_apart "during the fade"
e2e_until 15 e2e_ended "$pid" || e2e_fail "the program did not end after Alt+F4"
echo "ended $(($(e2e_now_ms) - closed)) ms after Alt+F4"
e2e_expect_success "$pid"
if [ "$mode" = wayland ]; then
  wait "$probe" || e2e_fail "the fade probe failed"
  e2e_forget "$probe"
  e2e_expect_fade_levels "$E2E_TMP/levels"
else
  wait "$sampler" || true
  e2e_forget "$sampler"
  between=$(awk '$1 > 0 && $1 < 1' "$E2E_TMP/kwin-opacity" | sort -u | wc -l)
  echo "KWin's opacity of the picture: $between distinct values between 0 and 1"
  [ "$between" -ge 1 ] || e2e_miss "KWin never blended the picture: opacities $(uniq "$E2E_TMP/kwin-opacity" | tr '\n' ' ')"
  e2e_expect_stepped_fade
fi

e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"
e2e_expect_bytes "$log" "$history"
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
e2e_end "e2e kwin $mode"
