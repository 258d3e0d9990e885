#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# On a screen smaller than the game window (640x480) the window's top-left
# corner stays on the screen, so its menu can be reached; the smaller windows
# are still centred.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1" 640x480

prompt_centred() { e2e_expect_centred "$E2E_PROMPT" "name prompt"; }
e2e_start_named "$E2E_DIR" "Tester" "Tester" prompt_centred
pid=$E2E_PID
e2e_game "$pid"
read -r x y w h < <(e2e_frame "$E2E_GAME")
echo "game window: frame ${w}x${h} at $x,$y"
[ "$w" -gt 640 ] || e2e_fail "the game window (${w}x${h}) fits the screen: nothing is checked"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ "$x" -lt 640 ] && [ "$y" -lt 480 ] \
  || e2e_miss "the game window's top-left corner ($x,$y) is off the 640x480 screen"
# The menu is there to be used: F5's dialog opens and is centred.
settings=$E2E_SETTINGS_TITLE
xdotool key F5
dialog=$(e2e_window --pid "$pid" "$settings" 5) || e2e_fail "F5 opened no settings dialog"
e2e_expect_centred "$dialog" "settings dialog"
xdotool key Return
e2e_gone --pid "$pid" "$settings" 5 || e2e_fail "Enter did not close the settings dialog"
e2e_close "$pid"
e2e_end "e2e small screen"
