#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program on GNOME, started as GNOME's menu starts it (no platform
# chosen): it comes up through XWayland, where mutter places, stacks and
# frames its windows as on X11. The picture, then the name prompt over the
# game window with the keyboard; a game won with Space; the settings and the
# help window over the game window and the keyboard back in it after each; a
# click on the game window while a dialog is open leaves the keyboard with
# the dialog; the stepped fade, exit status 0, and no complaint from mutter
# about the picture or any other window.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/mutter.sh
source "$E2E_SUPPORT/mutter.sh"
e2e_begin "$1" none
e2e_start_mutter
settings=$E2E_SETTINGS_TITLE
help=$E2E_HELP_TITLE

# The prompt is a window of XWayland, over the game window and holding the keyboard.
prompt_checks() {
  local game active
  game=$(e2e_window --pid "$E2E_PID" "Мигунок" 5) || e2e_fail "no game window on XWayland: the program is not on X11"
  e2e_expect_centred "$game" "game window"
  e2e_expect_over "$E2E_PROMPT" "$game" "name prompt"
  e2e_until 5 test "$(xdotool getactivewindow 2>/dev/null)" = "$E2E_PROMPT" \
    || e2e_fail "the name prompt does not hold the keyboard"
}
# A delay far above the settings dialog's range, so that all four presses
# come within the first step however late a busy machine hands them over.
e2e_write "$E2E_DIR/$E2E_INI" "count=4\\r\\ninterval=5000\\r\\n"
e2e_start_named "$E2E_DIR" "Tester" "Tester" prompt_checks
pid=$E2E_PID
game=$(e2e_find_window --pid "$pid" "Мигунок")

# Straight after the prompt, the keyboard is the game window's.
xdotool key --delay 40 F2 space space space space
e2e_expect_won_log "$log" Tester 0

# A click on the game window's field while the settings are open: the
# typing that follows still goes to the dialog.
dialog=$(e2e_key_opens "$pid" F5 "$settings" "the won game")
e2e_expect_over "$dialog" "$game" "settings dialog"
read -r gx gy _ _ < <(e2e_frame "$game")
xdotool mousemove $((gx + 300)) $((gy + 300)) click 1
xdotool key Tab Tab Tab ctrl+a type 3
xdotool key Tab ctrl+a type 500
xdotool key Return
e2e_gone --pid "$pid" "$settings" 5 || e2e_fail "the settings dialog lost the keyboard to a click on the game window"
e2e_expect_bytes "$E2E_DIR/$E2E_INI" "$(e2e_settings_text 3 500)"

dialog=$(e2e_key_opens "$pid" F1 "$help" "the settings dialog")
e2e_expect_over "$dialog" "$game" "help window"
# Tab to its one button, Space presses it.
xdotool key Tab space
e2e_gone --pid "$pid" "$help" 5 || e2e_fail "the help window's button did not close it"

dialog=$(e2e_key_opens "$pid" F5 "$settings" "the help window")
xdotool key Return
e2e_gone --pid "$pid" "$settings" 5 || e2e_fail "Enter did not close the settings dialog"

# The results window over the game window, as the other dialogs.
dialog=$(e2e_key_opens "$pid" F3 "Результаты" "the settings dialog")
e2e_expect_centred "$dialog" "results window"
e2e_expect_over "$dialog" "$game" "results window"
xdotool key Escape
e2e_gone --pid "$pid" "Результаты" 5 || e2e_fail "Esc did not close the results window"

# mutter blends the picture by its _NET_WM_WINDOW_OPACITY.
e2e_spy_opacity "$pid"
e2e_close "$pid"
echo "ended ${E2E_CLOSE_MS} ms after Alt+F4 with status 0"
e2e_expect_stepped_fade
warnings=$(e2e_mutter_warnings)
[ -z "$warnings" ] || e2e_fail "mutter complained: $warnings"
e2e_end "e2e mutter xwayland"
