#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program under a window manager (openbox): every window centred on
# the screen with the frame the manager draws, the keyboard back in the game
# window as soon as a dialog closes, and no maximise function.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
e2e_start_openbox

settings=$E2E_SETTINGS_TITLE
help=$E2E_HELP_TITLE

prompt_centred() { e2e_expect_centred "$E2E_PROMPT" "name prompt"; }
e2e_start_named "$E2E_DIR" "Tester" "Tester" prompt_centred
pid=$E2E_PID

# Each F-key goes out the moment the window before it has closed: no click,
# no focus change by the script.
dialog=$(e2e_key_opens "$pid" F5 "$settings" "the name prompt")
game=$(e2e_find_window --pid "$pid" "Мигунок") || e2e_fail "no game window"
e2e_expect_centred "$game" "game window"
e2e_expect_no_maximise "$game" "game window"
e2e_expect_centred "$dialog" "settings dialog"
xdotool key Return
e2e_gone --pid "$pid" "$settings" 5 || e2e_fail "Enter did not close the settings dialog"

dialog=$(e2e_key_opens "$pid" F1 "$help" "the settings dialog")
e2e_expect_centred "$dialog" "help window"
# Tab to its one button, Space presses it.
xdotool key Tab space
e2e_gone --pid "$pid" "$help" 5 || e2e_fail "the help window's button did not close it"

dialog=$(e2e_key_opens "$pid" F5 "$settings" "the help window")
xdotool key Escape Return
e2e_gone --pid "$pid" "$settings" 5 || e2e_fail "Enter did not close the settings dialog"

# The results window by the same rule, and within the game window's frame.
dialog=$(e2e_key_opens "$pid" F3 "Результаты" "the settings dialog")
e2e_expect_centred "$dialog" "results window"
e2e_expect_over "$dialog" "$game" "results window"
xdotool key Escape
e2e_gone --pid "$pid" "Результаты" 5 || e2e_fail "Esc did not close the results window"

# The manager's own Alt+F4 closes the game as the program's does.
e2e_close "$pid"
e2e_expect_bytes "$E2E_DIR/$E2E_INI" "$E2E_DEFAULT_INI"
e2e_end "e2e openbox"
