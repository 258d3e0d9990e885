# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What the end-to-end scripts of the results share, beside e2e.sh (sourced
# after it): the export read back, games played with real reactions or with
# presses that come before any lane could be seen, and a stand-in for the
# desktop's notification service.

# Milliseconds as the export writes them, and at or above the reaction
# floor of 100 ms (a count of four digits or more is a thousand or more).
E2E_CSV_MS='[0-9]+\.[0-9]{3}'
E2E_AT_FLOOR_MS='([1-9][0-9]{2}|[1-9][0-9]{3,})\.[0-9]{3}'
# The same as the results window shows it (a thousand or more grouped).
E2E_AT_FLOOR_SHOWN='([1-9][0-9]{2}|[0-9]+.[0-9]{3}),[0-9]'

# e2e_export DIR TABLE: the table as the program in DIR exports it, without
# a display, CR LF made LF; the script fails where the export does.
e2e_export() {
  env -u DISPLAY "$1/migunok" --export-results "$2" >"$E2E_TMP/$2.csv" 2>"$E2E_TMP/$2.err" \
    || e2e_fail "--export-results $2: status $?, $(cat "$E2E_TMP/$2.err")"
  tr -d '\r' <"$E2E_TMP/$2.csv"
}

# e2e_lost_games: how many lost games the program in E2E_DIR has recorded,
# as its export says; e2e_has_lost N: at least N.
e2e_lost_games() { env -u DISPLAY "$E2E_DIR/migunok" --export-results games | grep -c ',lost,' || true; }
e2e_has_lost() { [ "$(e2e_lost_games)" -ge "$1" ]; }

# e2e_hold_database DB [SQL...]: another program (Python's sqlite3) runs
# each SQL statement on DB and then holds it in an exclusive transaction
# until e2e_let_go_database; its pid in E2E_HOLDER.
e2e_hold_database() {
  mkfifo "$E2E_TMP/go"
  /usr/bin/python3 - "$@" "$E2E_TMP/go" >"$E2E_TMP/holder" 2>&1 <<'PY' &
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
for statement in sys.argv[2:-1]:
    db.execute(statement)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
open(sys.argv[-1]).read()
db.execute("ROLLBACK")
PY
  E2E_HOLDER=$!
  E2E_PIDS+=("$E2E_HOLDER")
  e2e_until 10 e2e_database_held || e2e_fail "the holder did not take the lock: $(cat "$E2E_TMP/holder")"
}
e2e_database_held() { grep -qx held "$E2E_TMP/holder"; }
e2e_let_go_database() {
  kill -0 "$E2E_HOLDER" 2>/dev/null || e2e_fail "the holder ended early: $(cat "$E2E_TMP/holder")"
  echo >"$E2E_TMP/go"
  wait "$E2E_HOLDER" || e2e_fail "the holder failed: $(cat "$E2E_TMP/holder")"
  e2e_forget "$E2E_HOLDER"
}

# e2e_expect_line TEXT REGEX: TEXT has a line that REGEX matches whole.
e2e_expect_line() {
  grep -qxE "$2" <<<"$1" || e2e_fail "no line like $2 in: $1"
}

# e2e_react PID LANES REACTION_MS: a game won with one reaction and
# anticipations: the bottom lane clicked REACTION_MS after it was seen lit,
# then every lane above it at once, in the gap before the next tick draws
# any of them lit (the rules take each for a hit). A click that a stalled
# machine made land after its lane went dark loses that game, rightly; a
# new game is started then, five at most. E2E_REACT_LOST counts them.
e2e_react() {
  e2e_play_until_won "$1" "$2" react "$3"
}

# e2e_clean_win PID LANES REACTION_MS: a game won with every hit a reaction,
# each lane clicked REACTION_MS after it was seen lit; lost games as for
# e2e_react.
e2e_clean_win() {
  e2e_play_until_won "$1" "$2" win "$3"
}

# e2e_play_until_won PID LANES MODE REACTION_MS: new games played by
# lane_click.py in MODE until one is won.
e2e_play_until_won() {
  local attempt verdict
  E2E_REACT_LOST=0
  for attempt in 1 2 3 4 5; do
    e2e_new_game "$1"
    verdict=$(/usr/bin/python3 "$E2E_SUPPORT/lane_click.py" "$E2E_GAME" "$2" "$3" "$4") \
      || e2e_fail "no click was judged"
    [ "$verdict" = won ] && return 0
    [[ $verdict =~ ^miss\ [0-9]+$ ]] || e2e_fail "lane_click.py said: $verdict"
    echo "a click landed after its lane went dark ($verdict, attempt $attempt); a new game"
    E2E_REACT_LOST=$((E2E_REACT_LOST + 1))
  done
  e2e_fail "five games in a row were lost to late clicks"
}

# e2e_notification_service FILE: the stand-in notification service
# (notification_service.py) on the session bus, each notification a line of
# FILE; its pid in E2E_NOTIFICATIONS_PID. The bus is the test's own
# (e2e_accessibility_session starts one); skips where Debian's python3-dbus
# and python3-gi are not there.
e2e_notification_service() {
  /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || e2e_skip "needs python3-dbus and python3-gi (./test.sh installs them)"
  : >"$1"
  /usr/bin/python3 -B "$E2E_SUPPORT/notification_service.py" "$1" \
    >"$E2E_TMP/service.out" 2>"$E2E_TMP/service.err" &
  E2E_NOTIFICATIONS_PID=$!
  E2E_PIDS+=("$E2E_NOTIFICATIONS_PID")
  e2e_until 10 grep -qx ready "$E2E_TMP/service.out" \
    || e2e_fail "the stand-in notification service did not start: $(cat "$E2E_TMP/service.err")"
}
