#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program on GNOME as a Wayland client, where the player chose that
# platform (QT_QPA_PLATFORM=wayland): the name prompt with the keyboard, a
# game won with Space, the keyboard back in the game window after each
# dialog, a click on the game window while a dialog is open leaves the
# keyboard with the dialog, exit status 0 and the same files as on X11.
# Keys and clicks go in through mutter's remote-desktop interface; where the
# keyboard went is read from the program's own side of the protocol
# (WAYLAND_DEBUG), and what the keys did from its files. mutter headless
# shows its screen to no one: the painted fade is not read here.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/mutter.sh
source "$E2E_SUPPORT/mutter.sh"
e2e_begin "$1" none
e2e_start_mutter
input() { e2e_mutter_input "$@"; }

protocol="$E2E_TMP/protocol"
# focus: the windows that the keyboard and the pointer went to, in order.
focus() { /usr/bin/python3 -B "$E2E_SUPPORT/wayland_focus.py" "$protocol"; }
# keyboard_in TITLE: the keyboard is now in the window of that title.
keyboard_in() { [ "$(focus | grep '^keyboard ' | tail -n1 | cut -d' ' -f2- | sed 's/ [0-9?x]*$//')" = "$1" ]; }
# expect_keyboard_in TITLE WHEN
expect_keyboard_in() {
  e2e_until 5 keyboard_in "$1" || e2e_fail "the keyboard is not in '$1' $2: $(focus | grep '^keyboard ' | tail -n 3 | tr '\n' ';')"
}
settings='Параметры игры (настройки игры)'
help='Справка по программе "Мигунок"'

# A delay far above the settings dialog's range, so that all four presses
# come within the first step however late a busy machine hands them over.
e2e_write "$ini" "count=4\\r\\ninterval=5000\\r\\n"
e2e_launch "$E2E_DIR" "${E2E_WAYLAND[@]}" WAYLAND_DEBUG=client \
  bash -c 'exec "$1" 2> >(tee "$0" | grep -av "^\[ *[0-9.]*\]" >&2)' "$protocol"
pid=$E2E_PID
e2e_until 60 keyboard_in "Ввод имени" || e2e_fail "the name prompt did not get the keyboard: $(focus | tr '\n' ';')"
[ -z "$(xdotool search --pid "$pid" 2>/dev/null || true)" ] || e2e_fail "the program made X windows: it is not on Wayland"
input type Tester key Return
e2e_wait_lines "$log" 1 5 || e2e_fail "the name prompt took no name"

# Straight after the prompt, the keyboard is the game window's.
input key F2 key space key space key space key space
e2e_expect_won_log "$log" Tester 0

# A click on the game window while the settings are open; mutter puts a new
# window at the top-left corner of the screen, and the click lands on the
# game window's field, where the protocol shows it. mutter hands the
# keyboard on only for a request made with the serial of a button still
# down (or the latest key), so the button is held until the dialog has it
# back, as a player's click lasts some tenths of a second: a program too
# busy to answer within the click keeps the keyboard in the game window.
input key F5
expect_keyboard_in "$settings" "after F5"
clicks=$(focus | grep -c '^button ' || true)
input move 300 300 press
e2e_until 5 test "$(focus | grep -c '^button ')" -gt "$clicks" || e2e_fail "the click reached no window of the program"
clicked=$(focus | grep '^button ' | tail -n1)
[[ $clicked == "button Мигунок "* ]] && [[ $clicked != *" 400x300" ]] || e2e_fail "the click landed elsewhere: $clicked"
# Held until the dialog has it back, or a while; what it has is judged below.
e2e_until 5 keyboard_in "$settings" || true
input release
expect_keyboard_in "$settings" "after a click on the game window"
# Each field emptied from its end rather than selected: mutter offers the
# primary selection, and Qt's Wayland plugin keeps what it was given there
# until the process ends, which a sanitizer build reports as a leak.
clear_field=(key End key BackSpace key BackSpace key BackSpace key BackSpace key BackSpace)
input key Tab key Tab key Tab "${clear_field[@]}" type 3 key Tab "${clear_field[@]}" type 500 key Return
e2e_wait_lines "$log" 3 5 || e2e_fail "the settings dialog took no values after the click on the game window"
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"

input key F1
expect_keyboard_in "$help" "after F1 right after the settings dialog"
input key Tab key space
expect_keyboard_in "Мигунок" "after the help window"
input key F5
expect_keyboard_in "$settings" "after F5 right after the help window"
input key Return
expect_keyboard_in "Мигунок" "after the settings dialog"

closed=$(e2e_now_ms)
input key alt+F4
e2e_until 15 e2e_ended "$pid" || e2e_fail "the program did not end after Alt+F4"
echo "ended $(($(e2e_now_ms) - closed)) ms after Alt+F4"
e2e_expect_success "$pid"
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"
echo "keyboard and pointer, in order: $(focus | uniq | tr '\n' ';')"
e2e_end "e2e mutter wayland"
