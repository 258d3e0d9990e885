#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A new personal record said on the desktop, on the real program: a clean
# win (every lane clicked a human reaction time after it was drawn lit) is
# the player's first record of its setting, and a stand-in for the
# desktop's notification service, on a session bus of the test's own
# (dbus-run-session's, which also carries the accessibility bus), is told
# of it (whose, the lane count, the starting delay and the median
# reaction); the record is in the results window (read through AT-SPI) and
# its row stands out. Then the same win where no notification service
# answers: nothing fails, the game goes on (another game is played at once
# and the program ends as ever), and the program only says in its log that
# no notification was shown.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/results_e2e.sh
source "$E2E_SUPPORT/results_e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"
notifications=$E2E_TMP/notifications
e2e_notification_service "$notifications"

# Three lanes at a delay that leaves a reaction of 150 ms well inside each
# lit phase.
e2e_write "$E2E_DIR/$E2E_INI" "count=3\\r\\ninterval=1500\\r\\n"
e2e_start "$E2E_DIR"
pid=$E2E_PID
e2e_name "$pid" "$E2E_PROMPT" Tester
e2e_wait_lines "$log" 1 5 || e2e_fail "no player line"
e2e_clean_win "$pid" 3 150
e2e_until 10 test -s "$notifications" || e2e_fail "the notification service was told nothing"
cat "$notifications"
/usr/bin/python3 - "$notifications" <<'PY' || e2e_fail "the notification is not the record's"
import json, re, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert len(lines) == 1, f"{len(lines)} notifications"
n = json.loads(lines[0])
assert n["app_name"] == "Мигунок", n["app_name"]
assert n["summary"] == "Новый рекорд: Tester", n["summary"]
assert re.fullmatch(r"Полос: 3, начальная задержка: 1500 мс, медиана реакции: [1-9][0-9]{2},[0-9] мс\.", n["body"]), n["body"]
assert n["hints"].get("desktop-entry"), n["hints"]
PY
# The record in the window, its row in bold as the newest game's.
xdotool key F3
e2e_window --pid "$pid" 'Результаты' 5 >/dev/null || e2e_fail "F3 opened no results window"
e2e_atspi results_window.py "$pid" $((20 * E2E_TIME_FACTOR)) --table 'Рекорды' \
  "1500;1;Tester;[1-9][0-9]{2},[0-9];[0-9.: ]+;игра" || e2e_fail "the records do not show the clean win"
xdotool key Escape
e2e_gone --pid "$pid" 'Результаты' 5 || e2e_fail "Esc did not close the results window"
e2e_close "$pid"

# The same win with no notification service on the bus.
kill "$E2E_NOTIFICATIONS_PID"
wait "$E2E_NOTIFICATIONS_PID" 2>/dev/null || true
e2e_forget "$E2E_NOTIFICATIONS_PID"
second="$E2E_TMP/Вторая"
e2e_game_dir "$second"
e2e_write "$second/$E2E_INI" "count=3\\r\\ninterval=1500\\r\\n"
errors="$E2E_TMP/errors"
e2e_start "$second" env QT_LOGGING_RULES=migunok.desktop.info=true sh -c 'exec "$1" 2>"$0"' "$errors"
pid=$E2E_PID
e2e_name "$pid" "$E2E_PROMPT" Tester
e2e_wait_lines "$second/$E2E_LOG" 1 5 || e2e_fail "no player line"
e2e_clean_win "$pid" 3 150
e2e_wait_lines "$second/$E2E_LOG" $((2 + E2E_REACT_LOST)) 10 || e2e_fail "no victory line"
# Said in the log once the service's bus has answered; the game goes on
# meanwhile: a game lost at once, its line written.
e2e_lose "$pid" 3
e2e_wait_lines "$second/$E2E_LOG" $((3 + E2E_REACT_LOST)) 10 || e2e_fail "the next game wrote no defeat line"
e2e_until 10 grep -q 'No desktop notification shown: .*org.freedesktop.Notifications' "$errors" \
  || e2e_fail "the log does not say why no notification was shown: $(cat "$errors")"
e2e_close "$pid"
[ ! -s "$notifications" ] || [ "$(wc -l <"$notifications")" = 1 ] || e2e_fail "a notification reached a service that was gone"
e2e_end "e2e record notice"
