#!/usr/bin/env bash
# Two copies of the real program in one folder under one X server: both start,
# both take a name, apply different settings and play, and both end. Every
# history line of both arrives, and the settings file, polled all along, is
# always one whole five-line version.
set -euo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/e2e_lib.sh"
source "$here/faults_lib.sh"
E2E_TMP=$(mktemp -d)
POLL_PID=
stop_all() {
  [ -n "$POLL_PID" ] && kill "$POLL_PID" 2>/dev/null
  [ -n "${PID_A:-}" ] && kill -9 "$PID_A" 2>/dev/null
  [ -n "${PID_B:-}" ] && kill -9 "$PID_B" 2>/dev/null
  faults_cleanup
}
trap stop_all EXIT
e2e_start_x
CASE="two copies"

dir="$E2E_TMP/Игра"
mkdir "$dir"
cp "$exe" "$dir/migunok"
ini="$dir/Программа.ini"
log="$dir/История.txt"

# The only contents the settings file may ever have.
layout() {
  printf '[Программа: Мигунок]\r\n\r\n[Настройки пользователя программы]\r\ncount=%s\r\ninterval=%s\r\n' "$1" "$2" \
    | iconv -f UTF-8 -t CP1251 >"$E2E_TMP/$3"
}
layout 4 200 valid-default
layout 3 500 valid-a
layout 5 400 valid-b

# Polls the settings file until told to stop; anything else is kept as evidence.
poll() {
  local seen=0 n=0 v ok
  while [ ! -e "$E2E_TMP/stop" ]; do
    if [ -e "$ini" ]; then
      seen=1
      cp "$ini" "$E2E_TMP/sample" 2>/dev/null || { echo "could not read the settings file" >>"$E2E_TMP/bad"; continue; }
      ok=0
      for v in "$E2E_TMP"/valid-*; do cmp -s "$E2E_TMP/sample" "$v" && ok=1 && break; done
      [ "$ok" -eq 1 ] || { cp "$E2E_TMP/sample" "$E2E_TMP/bad-sample"; echo "bad content" >>"$E2E_TMP/bad"; }
    elif [ "$seen" -eq 1 ]; then
      echo "the settings file vanished" >>"$E2E_TMP/bad"
    fi
    n=$(( n + 1 ))
    sleep 0.005
  done
  echo "$n" >"$E2E_TMP/polls"
}
poll &
POLL_PID=$!

(cd / && exec "$dir/migunok") &
PID_A=$!
(cd / && exec "$dir/migunok") &
PID_B=$!
prompt_a=$(faults_window "$PID_A" "Ввод имени" 15) || e2e_fail "copy A shows no name prompt"
prompt_b=$(faults_window "$PID_B" "Ввод имени" 15) || e2e_fail "copy B shows no name prompt"

CASE="copy A"; faults_name "$PID_A" "$prompt_a" alpha
CASE="copy B"; faults_name "$PID_B" "$prompt_b" beta

# settings PID COUNT INTERVAL: F5, both values, Enter.
settings() {
  local game dialog
  game=$(faults_window "$1" "Мигунок" 5) || e2e_fail "$CASE: no game window"
  xdotool windowfocus --sync "$game"
  xdotool key F5
  dialog=$(faults_window "$1" "Параметры игры \(настройки игры\)" 5) || e2e_fail "$CASE: F5 opened no settings dialog"
  xdotool windowraise "$dialog"; xdotool windowfocus --sync "$dialog"
  xdotool mousemove --window "$dialog" 296 18 click 1
  xdotool key ctrl+a
  xdotool type "$2"
  xdotool mousemove --window "$dialog" 296 42 click 1
  xdotool key ctrl+a
  xdotool type "$3"
  xdotool key Return
  faults_gone "$1" "Параметры игры \(настройки игры\)" 5 || e2e_fail "$CASE: the settings dialog stayed open"
}
CASE="copy A"; settings "$PID_A" 3 500
CASE="copy B"; settings "$PID_B" 5 400

# A wins with three quick clicks; B loses with one click in the dark phase
# (the first tick darkens the lane at 400 ms, the second lights it at 800).
CASE="copy A"; faults_win "$PID_A" 3
CASE="copy B"
game_b=$(faults_window "$PID_B" "Мигунок" 5) || e2e_fail "$CASE: no game window"
xdotool windowraise "$game_b"; xdotool windowfocus --sync "$game_b"
xdotool mousemove --window "$game_b" 300 300
xdotool key F2
sleep 0.6
xdotool click 1

e2e_wait_lines "$log" 6 10 || e2e_fail "the log did not get all six lines: $(e2e_text "$log")"
CASE="copy A"; faults_close "$PID_A"; PID_A=
CASE="copy B"; faults_close "$PID_B"; PID_B=
touch "$E2E_TMP/stop"
wait "$POLL_PID"; POLL_PID=
echo "settings file polled $(cat "$E2E_TMP/polls") times"
if [ -e "$E2E_TMP/bad" ]; then
  e2e_fail "the settings file was not one whole version: $(sort -u "$E2E_TMP/bad" | tr '\n' ' ')$( [ -e "$E2E_TMP/bad-sample" ] && od -c "$E2E_TMP/bad-sample" | head -5)"
fi
# B applied its settings last.
cmp -s "$ini" "$E2E_TMP/valid-b" || e2e_fail "the settings file does not end with B's values: $(e2e_text "$ini")"

# Every line of both, each once, with CR LF.
text=$(e2e_text "$log")
[ "$(tr -cd '\r' <"$log" | wc -c)" -eq 6 ] && [ "$(tr -cd '\n' <"$log" | wc -c)" -eq 6 ] \
  || e2e_fail "the log's line ends are wrong: $(od -c "$log" | head)"
for name in Alpha Beta; do
  [ "$(printf '%s\n' "$text" | grep -caP "^${name} :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\r\$")" -eq 1 ] \
    || e2e_fail "no single player line for $name: $text"
done
for line in '   Параметры: count = 3; interval = 500' '   Параметры: count = 5; interval = 400' \
             '   Победа!' '   Поражение! 5 полоса сверху.'; do
  [ "$(printf '%s\n' "$text" | grep -cxF "$line"$'\r')" -eq 1 ] || e2e_fail "missing or doubled line '$line': $text"
done
leftover=$(ls -A "$dir" | grep -v -x -e migunok -e 'Программа.ini' -e 'История.txt' || true)
[ -z "$leftover" ] || e2e_fail "unexpected files: $leftover"
echo "two copies: 1 passed, 0 failed"
