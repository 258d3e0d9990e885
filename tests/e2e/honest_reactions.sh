#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Quick presses that win, on the real program: the rules take a press in
# the gap after a hit (the next lane current and lit, still drawn dark) or
# before a game's first tick for a hit, so presses that come faster than
# anyone could see the lane win games. They are kept, and none of them is a
# reaction: the export marks them counted 0, and the best and the median,
# in the export and in the results window (read through AT-SPI, as a
# screen reader does), are only those of the one true reaction, at or above
# the floor of 100 ms. Neither game is a clean win, so neither is a record.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/results_e2e.sh
source "$E2E_SUPPORT/results_e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
# Three lanes, a delay far above the settings dialog's range (a hand-edited
# file's is used as it stands), so that presses sent together all come
# within one phase however busy the machine is.
e2e_write "$E2E_DIR/$E2E_INI" "count=3\\r\\ninterval=5000\\r\\n"
e2e_start "$E2E_DIR"
pid=$E2E_PID
e2e_name "$pid" "$E2E_PROMPT" Tester
e2e_wait_lines "$log" 1 5 || e2e_fail "no player line"

# Won with three Spaces before the first tick: no lane was drawn yet.
e2e_game "$pid"
xdotool mousemove 0 0
xdotool key --delay 40 F2 space space space
e2e_wait_lines "$log" 2 10 || e2e_fail "the quick presses won no game: $(e2e_text "$log")"
# Won with a true reaction to the bottom lane, and the two lanes above
# pressed 15 ms apart after it, before either was drawn lit.
e2e_react "$pid" 3 150
e2e_wait_lines "$log" $((3 + E2E_REACT_LOST)) 10 || e2e_fail "no victory line: $(e2e_text "$log")"

xdotool key F3
e2e_window --pid "$pid" 'Результаты' 5 >/dev/null || e2e_fail "F3 opened no results window"
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) \
  "Tester;$((2 + E2E_REACT_LOST));2;[0-9]+,[0-9];[0-9]+;2;$E2E_AT_FLOOR_SHOWN;$E2E_AT_FLOOR_SHOWN" \
  || e2e_fail "the players' table does not show the one reaction alone"
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) --table 'Рекорды' \
  || e2e_fail "a game won with anticipations is among the records"
# The charts say the same in words: one reaction, and no clean game.
floor='([1-9][0-9]{2}|[0-9]+.[0-9]{3})'
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) --description 'Графики игрока' \
  "Игрок «Tester»\\. Засчитанных реакций: 1, медиана $floor мс, быстрейшая $floor мс\\. Проигрыш.*" \
  || e2e_fail "the charts do not show the one reaction alone"
xdotool key Escape
e2e_gone --pid "$pid" 'Результаты' 5 || e2e_fail "Esc did not close the results window"
e2e_close "$pid"

games=$(e2e_export "$E2E_DIR" games)
presses=$(e2e_export "$E2E_DIR" presses)
echo "$games"
echo "$presses"
ms=$E2E_CSV_MS
iso='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}'
last=$((2 + E2E_REACT_LOST))
e2e_expect_line "$presses" "game,press,lane,delay_ms,phase,reaction_ms,counted"
# Before the first tick: each press kept with its time, none counted.
for press in 1 2 3; do
  e2e_expect_line "$presses" "1,$press,$((4 - press)),[0-9]+,lit,$ms,0"
done
e2e_expect_line "$games" "1,Tester,$iso,played,3,5000,won,3,,[0-9]+,,"
# The reaction counted, at or above the floor; the two after it not.
e2e_expect_line "$presses" "$last,1,3,5000,lit,$E2E_AT_FLOOR_MS,1"
e2e_expect_line "$presses" "$last,2,2,[0-9]+,lit,$ms,0"
e2e_expect_line "$presses" "$last,3,1,[0-9]+,lit,$ms,0"
# The game's median and best are that reaction's alone.
reaction=$(grep -E "^$last,1,3," <<<"$presses" | cut -d, -f6)
e2e_expect_line "$games" "$last,Tester,$iso,played,3,5000,won,3,,[0-9]+,$reaction,$reaction"
e2e_end "e2e honest reactions"
