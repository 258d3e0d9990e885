#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Games of the real program in its results database, read back through its
# own --export-results with no display: the games of a history log that was
# there before the database, taken in at start; then a game won from the
# keyboard, a game lost on a dark lane, and a game dropped by F3, each with
# its presses, which the results window F3 opens shows (read through
# AT-SPI, as a screen reader does). The two text files get exactly the lines they got
# before there was a database, and the database passes SQLite's integrity
# check.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
log="$E2E_DIR/$E2E_LOG"
db="$E2E_DIR/$E2E_RESULTS"

# A delay far above the settings dialog's range (a hand-edited file's is
# used as it stands), so that key presses sent together all come within one
# phase however busy the machine is.
e2e_write "$E2E_DIR/$E2E_INI" "count=4\\r\\ninterval=5000\\r\\n"
old_log="Старый :> 01.02.2025 10:11:12\\r\\n   Параметры: count = 5; interval = 300\\r\\n   Победа!\\r\\n   Поражение! 3 полоса сверху.\\r\\n"
e2e_write "$log" "$old_log"
e2e_start "$E2E_DIR"
pid=$E2E_PID
e2e_name "$pid" "$E2E_PROMPT" Tester
e2e_wait_lines "$log" 5 5 || e2e_fail "no player line"
e2e_player_line Tester "$(e2e_text "$log" | tail -n1)"
e2e_game "$pid"
xdotool mousemove 0 0
# Won: a game starts lit and a hit leaves it lit, so four Spaces before the
# first tick are four hits; none of them a reaction, as no lane was drawn.
xdotool key --delay 40 F2 space space space space
e2e_wait_lines "$log" 6 10 || e2e_fail "no victory line: $(e2e_text "$log")"
# Lost: one click the moment the bottom lane is drawn dark.
e2e_lose "$pid" 4
e2e_wait_lines "$log" 7 10 || e2e_fail "no defeat line: $(e2e_text "$log")"
# Dropped: one hit, then the exit.
e2e_game "$pid"
xdotool mousemove 0 0
xdotool key --delay 40 F2 space
# F3 drops the game in progress, and the window it opens shows it among the rest.
xdotool key F3
e2e_window --pid "$pid" 'Результаты' 5 >/dev/null || e2e_fail "F3 opened no results window"
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) \
  "Tester;3;1;50,0;0;1;;" "Старый;2;1;50,0;0;1;;" \
  || e2e_fail "the results window does not show the games above"
xdotool key Escape
e2e_gone --pid "$pid" 'Результаты' 5 || e2e_fail "Esc did not close the results window"
e2e_close "$pid"

e2e_expect_bytes "$log" "$old_log$(e2e_text "$log" | sed -n 5p)\n   Победа!\r\n   Поражение! 4 полоса сверху.\r\n"
e2e_expect_bytes "$E2E_DIR/$E2E_INI" "$(e2e_settings_text 4 5000)"
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
[ "$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0])' "$db")" = ok ] \
  || e2e_fail "the database fails its integrity check"

export_table() {
  env -u DISPLAY "$E2E_DIR/migunok" --export-results "$1" >"$E2E_TMP/$1.csv" 2>"$E2E_TMP/$1.err" \
    || e2e_fail "--export-results $1: status $?, $(cat "$E2E_TMP/$1.err")"
  tr -d '\r' <"$E2E_TMP/$1.csv"
}
games=$(export_table games)
presses=$(export_table presses)
echo "$games"
echo "$presses"

iso='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}'
ms='[0-9]+\.[0-9]{3}'
expect_line() {
  grep -qxE "$2" <<<"$1" || e2e_fail "no line like $2 in: $1"
}
[ "$(wc -l <<<"$games")" = 6 ] || e2e_fail "not five games and a header"
expect_line "$games" "game,player,started,source,lanes,start_delay_ms,outcome,lanes_climbed,lost_lane,duration_ms,median_reaction_ms,best_reaction_ms"
expect_line "$games" "1,Старый,2025-02-01T10:11:12[+-][0-9]{2}:[0-9]{2},imported,5,300,won,5,,,,"
expect_line "$games" "2,Старый,2025-02-01T10:11:12[+-][0-9]{2}:[0-9]{2},imported,5,300,lost,2,3,,,"
# The presses before any lane was drawn are kept, and none is a reaction:
# no reaction figure.
expect_line "$games" "3,Tester,$iso,played,4,5000,won,4,,[0-9]+,,"
expect_line "$games" "4,Tester,$iso,played,4,5000,lost,0,4,[0-9]+,,"
expect_line "$games" "5,Tester,$iso,played,4,5000,dropped,1,,[0-9]+,,"
[ "$(wc -l <<<"$presses")" = 7 ] || e2e_fail "not six presses and a header"
expect_line "$presses" "game,press,lane,delay_ms,phase,reaction_ms,counted"
for lane in 4 3 2 1; do
  expect_line "$presses" "3,$((5 - lane)),$lane,[0-9]+,lit,$ms,0"
done
# The first press came at the game's first delay.
expect_line "$presses" "3,1,4,5000,lit,$ms,0"
expect_line "$presses" "4,1,4,5000,dark,$ms,0"
expect_line "$presses" "5,1,4,5000,lit,$ms,0"
e2e_end "e2e results"
