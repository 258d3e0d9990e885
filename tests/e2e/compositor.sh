#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program under a compositing manager (xcompmgr): screenshots of the
# screen while the program closes show the picture blending into the
# background step by step, and the program ends with status 0.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
e2e_start_compositor

e2e_start_named "$E2E_DIR" "Tester" "Tester" true
pid=$E2E_PID
# The picture window is hidden while the game runs and comes back where it was.
picture=$(e2e_find_picture --hidden "$pid") || e2e_fail "no picture window"
read -r px py _ _ < <(e2e_frame "$picture")
# A patch of the picture's top lane, which is white.
top_lane() { echo "$((px + 190)) $((py + 47))"; }

shots="$E2E_TMP/shots"
e2e_close "$pid" e2e_shoot_while "$pid" "$shots"
echo "ended ${E2E_CLOSE_MS} ms after Alt+F4 with status 0"
kill -0 "$E2E_COMPOSITOR_PID" 2>/dev/null || e2e_fail "xcompmgr ended during the test"
e2e_shot "$E2E_TMP/after.miff"
read -r x y < <(top_lane)
e2e_expect_fade "$shots" "$(e2e_level "$E2E_TMP/after.miff" "$x" "$y" 20 10)" top_lane
e2e_end "e2e compositor"
