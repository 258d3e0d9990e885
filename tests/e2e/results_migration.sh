#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A results database of the released schema (version 1, made by that
# version's own step, tests/support/ResultsV1.h) handed to the real program:
# its export reads it as it is, what version 1 cannot tell left empty; the
# results window (read through AT-SPI) brings it to the newest version and
# shows every player's games as before, and no reaction figure where none
# is known; a game played then is recorded beside the old ones; every row
# of version 1 is still there, byte for byte, and the file passes SQLite's
# integrity check.
#
# results_migration.sh EXECUTABLE MAKE_V1
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/results_e2e.sh
source "$E2E_SUPPORT/results_e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
db="$E2E_DIR/$E2E_RESULTS"
"$2" "$db" || e2e_fail "no database of version 1 made"
rows() {
  /usr/bin/python3 - "$db" <<'PY'
import sqlite3, sys
c = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
for sql in ("SELECT 'game', id, player, started, source, lanes, start_delay_ms, outcome, lanes_climbed, lost_lane, "
            "duration_ms FROM games ORDER BY id",
            "SELECT 'press', game, press, lane, delay_ms, phase, reaction_us FROM presses ORDER BY game, press"):
    for row in c.execute(sql):
        print("|".join("NULL" if v is None else str(v) for v in row))
PY
}
version() { /usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA user_version").fetchone()[0])' "$db"; }
before=$(rows)
[ "$(version)" = 1 ] || e2e_fail "the fixture is not of version 1"
[ "$(wc -l <<<"$before")" = 14 ] || e2e_fail "the fixture does not hold its seven games and seven presses: $before"

# The export reads the file as it is: the presses' counted empty, the
# played games without the figures version 1 took over every lit press.
presses=$(e2e_export "$E2E_DIR" presses)
e2e_expect_line "$presses" "game,press,lane,delay_ms,phase,reaction_ms,counted"
e2e_expect_line "$presses" "1,1,4,200,lit,5\.000,"
e2e_expect_line "$presses" "2,2,3,187,dark,40\.000,"
games=$(e2e_export "$E2E_DIR" games)
e2e_expect_line "$games" "1,Аня,2025-03-01T18:00:00\+03:00,played,4,200,won,4,,1800,,"
[ "$(version)" = 1 ] || e2e_fail "the export changed the file's version"

e2e_write "$E2E_DIR/$E2E_INI" "count=4\\r\\ninterval=200\\r\\n"
e2e_start "$E2E_DIR"
pid=$E2E_PID
e2e_name "$pid" "$E2E_PROMPT" Tester
e2e_wait_lines "$log" 1 5 || e2e_fail "no player line"
e2e_game "$pid"
xdotool key F3
e2e_window --pid "$pid" 'Результаты' 5 >/dev/null || e2e_fail "F3 opened no results window"
# Every player's games, wins and streaks as version 1 kept them; no
# reaction figure, as none of its presses is known to be a reaction.
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) \
  "a'b\"\\;--,c;1;1;100,0;1;1;;" "Аня;3;2;66,7;1;1;;" "Борис;1;0;;0;0;;" "Старый;2;1;50,0;0;1;;" \
  || e2e_fail "the players' table does not show version 1's games"
# The imported wins whose settings are known are the records.
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) --table 'Рекорды' \
  "200;1;Аня;;01.06.2024 12:00:00;перенесена" || e2e_fail "the records are not the imported wins"
xdotool key Escape
e2e_gone --pid "$pid" 'Результаты' 5 || e2e_fail "Esc did not close the results window"
e2e_lose "$pid" 4
e2e_wait_lines "$log" 2 10 || e2e_fail "no defeat line"
e2e_close "$pid"

[ "$(version)" = 2 ] || e2e_fail "the file is of version $(version), not 2"
after=$(rows)
[ "$(head -n 7 <<<"$before")" = "$(grep '^game|[1-7]|' <<<"$after")" ] || e2e_fail "the games changed: $after"
[ "$(tail -n 7 <<<"$before")" = "$(grep '^press|[1-7]|' <<<"$after")" ] || e2e_fail "the presses changed: $after"
e2e_expect_line "$after" "game\|8\|Tester\|.*\|played\|4\|200\|lost\|0\|4\|[0-9]+"
[ "$(/usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0])' "$db")" = ok ] \
  || e2e_fail "the database fails its integrity check"
presses=$(e2e_export "$E2E_DIR" presses)
echo "$presses"
e2e_expect_line "$presses" "1,1,4,200,lit,5\.000,"
e2e_expect_line "$presses" "8,1,4,200,dark,$E2E_CSV_MS,0"
e2e_end "e2e results migration"
