#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program under a compositing manager (xcompmgr): while the program
# closes, the picture window's opacity, which the compositor blends it by,
# goes down step by step, and the program ends with status 0.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
e2e_start_compositor

e2e_start_named "$E2E_DIR" "Tester" "Tester" true
pid=$E2E_PID
# The picture window is hidden while the game runs and comes back for the
# fade; xcompmgr blends each window by its _NET_WM_WINDOW_OPACITY, so the
# opacities it is given are what it shows.
e2e_spy_opacity "$pid"
e2e_close "$pid"
echo "ended ${E2E_CLOSE_MS} ms after Alt+F4 with status 0"
kill -0 "$E2E_COMPOSITOR_PID" 2>/dev/null || e2e_fail "xcompmgr ended during the test"
e2e_expect_stepped_fade
e2e_end "e2e compositor"
