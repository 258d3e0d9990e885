#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A game played from the keyboard alone: the name typed, F2, the lanes taken
# with Space, Alt+F4; no mouse button is pressed anywhere.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"

# A delay far above the settings dialog's range (a hand-edited file's is
# used as it stands), so that all four presses come within the first,
# however late a busy machine hands them over.
e2e_start_tester 5000
pid=$E2E_PID
e2e_game "$pid"
# The pointer off the field, so that nothing but the key can be the press.
xdotool mousemove 0 0
# A game starts lit, and a hit leaves it lit: four Spaces before the first
# tick are four hits. One xdotool call, so that no process start comes
# between them.
xdotool key --delay 40 F2 space space space space
e2e_expect_won_log "$log" Tester 0
e2e_close "$pid"
e2e_end "e2e keyboard"
