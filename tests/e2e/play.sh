#!/usr/bin/env bash
# Plays the real program in a private X server, as a player would: the picture,
# the name prompt, the settings dialog, a won and a lost game and the exit, and
# checks the files it leaves beside its executable byte for byte.
set -euo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/e2e_lib.sh"
E2E_TMP=$(mktemp -d)
trap e2e_cleanup EXIT
e2e_start_x

game_dir="$E2E_TMP/Игра"
mkdir "$game_dir"
cp "$exe" "$game_dir/migunok"
ini="$game_dir/Программа.ini"
log="$game_dir/История.txt"

# Started from another folder: the files must still land beside the executable.
cd /
want_name=$(printf 'Тестер' | iconv -f UTF-8 -t CP1251 | od -An -tx1 | tr -d ' \n')
for attempt in 1 2 3; do
  rm -f "$ini" "$log"
  start=$(e2e_now_ms)
  "$game_dir/migunok" &
  E2E_APP_PID=$!

  e2e_wait_window "Form1" 10 >/dev/null || e2e_fail "the picture window did not appear"
  prompt=$(e2e_wait_window "Ввод имени" 20) || e2e_fail "the name prompt did not appear"
  shown=$(( $(e2e_now_ms) - start ))
  [ "$shown" -ge 2500 ] || e2e_fail "the game came up after ${shown} ms, before the picture's three seconds"
  echo "name prompt after ${shown} ms"

  # Start-up wrote the settings file and made an empty log.
  e2e_expect_bytes "$ini" '[Программа: Мигунок]\r\n\r\n[Настройки пользователя программы]\r\ncount=4\r\ninterval=200\r\n'
  [ -f "$log" ] && [ ! -s "$log" ] || e2e_fail "the history log was not created empty"

  xdotool windowfocus --sync "$prompt"
  sleep 0.3  # let the edit take the focus before the first key
  xdotool type --delay 120 "тЕСТЕР"
  xdotool key Return
  e2e_wait_gone "Ввод имени" 5 || e2e_fail "the name prompt did not close"
  e2e_wait_lines "$log" 1 5 || e2e_fail "no player line"
  got_name=$(e2e_name_hex "$log")
  if [ "$attempt" -lt 3 ] && e2e_keys_dropped "$got_name" "$want_name"; then
    echo "xdotool lost a key of the name ($(e2e_text "$log")); starting again"
    kill -9 "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null || true
    continue
  fi
  break
done
e2e_text "$log" | grep -aP '^Тестер :> \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\r$' >/dev/null \
  || e2e_fail "player line wrong: $(e2e_text "$log")"

game=$(e2e_wait_window "Мигунок" 5) || e2e_fail "no game window"
xdotool windowfocus --sync "$game"

# Settings: 3 lanes, 500 ms.
xdotool key F5
dialog=$(e2e_wait_window "Параметры игры \(настройки игры\)" 5) || e2e_fail "F5 opened no settings dialog"
xdotool windowfocus --sync "$dialog"
xdotool mousemove --window "$dialog" 296 18 click 1
xdotool key ctrl+a
xdotool type "3"
xdotool mousemove --window "$dialog" 296 42 click 1
xdotool key ctrl+a
xdotool type "500"
xdotool key Return
e2e_wait_gone "Параметры игры \(настройки игры\)" 5 || e2e_fail "Enter did not close the settings dialog"
e2e_wait_lines "$log" 2 5 || e2e_fail "no settings line"
e2e_expect_bytes "$ini" '[Программа: Мигунок]\r\n\r\n[Настройки пользователя программы]\r\ncount=3\r\ninterval=500\r\n'

# A won game: three clicks, each before the next tick, are three hits.
xdotool windowfocus --sync "$game"
xdotool mousemove --window "$game" 300 300
xdotool key F2
xdotool click --repeat 3 --delay 60 1
e2e_wait_lines "$log" 3 5 || e2e_fail "no victory line: $(e2e_text "$log")"

# A lost game: the first tick (500 ms) darkens the bottom lane; click before the second.
xdotool key F2
sleep 0.75
xdotool click 1
e2e_wait_lines "$log" 4 5 || e2e_fail "no defeat line: $(e2e_text "$log")"

player=$(e2e_text "$log" | head -n1)
e2e_expect_bytes "$log" "${player}\n   Параметры: count = 3; interval = 500\r\n   Победа!\r\n   Поражение! 3 полоса сверху.\r\n"

# Alt+F4 closes the game; the picture fades out in 255 steps of 5 ms, then the program ends.
closed=$(e2e_now_ms)
xdotool key alt+F4
deadline=$(( closed + 15000 ))
while kill -0 "$E2E_APP_PID" 2>/dev/null && [ "$(e2e_now_ms)" -lt "$deadline" ]; do sleep 0.02; done
kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "the program did not end after Alt+F4"
set +e; wait "$E2E_APP_PID"; status=$?; set -e
E2E_APP_PID=
ended=$(( $(e2e_now_ms) - closed ))
echo "ended ${ended} ms after Alt+F4 with status ${status}"
[ "$status" -eq 0 ] || e2e_fail "exit status $status"
[ "$ended" -ge 1000 ] || e2e_fail "ended after only ${ended} ms: the fade was cut short"

# Nothing else was written at exit, and no temporary file was left behind.
e2e_expect_bytes "$ini" '[Программа: Мигунок]\r\n\r\n[Настройки пользователя программы]\r\ncount=3\r\ninterval=500\r\n'
leftover=$(ls -A "$game_dir" | grep -v -x -e migunok -e 'Программа.ini' -e 'История.txt' || true)
[ -z "$leftover" ] || e2e_fail "unexpected files: $leftover"
echo "e2e play: 1 passed, 0 failed"
