#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Plays the real program in a private X server, as a player would: the picture,
# the name prompt, the settings dialog, a won and a lost game and the exit, and
# checks the files it leaves beside its executable byte for byte.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"

ini="$E2E_DIR/$E2E_INI"
log="$E2E_DIR/$E2E_LOG"

# Start-up wrote the settings file and made an empty log.
first_files() {
  e2e_expect_bytes "$ini" "$E2E_DEFAULT_INI"
  [ -f "$log" ] && [ ! -s "$log" ] || e2e_fail "the history log was not created empty"
}
e2e_start_named "$E2E_DIR" "тЕСТЕР" "Тестер" first_files
e2e_player_line "Тестер" "$(e2e_text "$log")"
pid=$E2E_PID

e2e_settings "$pid" 3 500
e2e_wait_lines "$log" 2 5 || e2e_fail "no settings line"
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"

# A won game: three clicks, each before the next tick, are three hits.
e2e_win "$pid" 3
e2e_wait_lines "$log" 3 5 || e2e_fail "no victory line: $(e2e_text "$log")"

# A lost game: the first tick (500 ms) darkens the bottom lane; click before the second.
e2e_lose "$pid" 3
e2e_wait_lines "$log" 4 5 || e2e_fail "no defeat line: $(e2e_text "$log")"

player=$(e2e_text "$log" | head -n1)
e2e_expect_bytes "$log" "${player}\n   Параметры: count = 3; interval = 500\r\n   Победа!\r\n   Поражение! 3 полоса сверху.\r\n"

# Alt+F4 closes the game; the picture fades out in 255 steps of 5 ms, then the program ends.
e2e_close "$pid"
echo "ended ${E2E_CLOSE_MS} ms after Alt+F4 with status 0"
[ "$E2E_CLOSE_MS" -ge 1000 ] || e2e_fail "ended after only ${E2E_CLOSE_MS} ms: the fade was cut short"

# Nothing else was written at exit, and no temporary file was left behind.
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG"
echo "e2e play: 1 passed, 0 failed"
