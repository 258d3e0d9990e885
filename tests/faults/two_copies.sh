#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Two copies of the real program in one folder under one X server: both start,
# both take a name, apply different settings and play, and both end. Every
# history line of both arrives, and the settings file, polled all along, is
# always one whole five-line version.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="two copies"

# The only contents the settings file may ever have.
e2e_write "$E2E_TMP/valid-default" "$E2E_DEFAULT_INI"
e2e_write "$E2E_TMP/valid-a" "$(e2e_settings_text 3 500)"
e2e_write "$E2E_TMP/valid-b" "$(e2e_settings_text 5 400)"

# Polls the settings file until told to stop; anything else is kept as evidence.
poll() {
  local seen=0 n=0 v ok
  while [ ! -e "$E2E_TMP/stop" ]; do
    if [ -e "$ini" ]; then
      seen=1
      cp "$ini" "$E2E_TMP/sample" 2>/dev/null || {
        echo "could not read the settings file" >>"$E2E_TMP/bad"
        continue
      }
      ok=0
      for v in "$E2E_TMP"/valid-*; do cmp -s "$E2E_TMP/sample" "$v" && ok=1 && break; done
      [ "$ok" -eq 1 ] || {
        cp "$E2E_TMP/sample" "$E2E_TMP/bad-sample"
        echo "bad content" >>"$E2E_TMP/bad"
      }
    elif [ "$seen" -eq 1 ]; then
      echo "the settings file vanished" >>"$E2E_TMP/bad"
    fi
    n=$((n + 1))
    e2e_nap 0.005
  done
  echo "$n" >"$E2E_TMP/polls"
}
poll &
poll_pid=$!
E2E_PIDS+=("$poll_pid")

e2e_launch "$E2E_DIR"
pid_a=$E2E_PID
e2e_launch "$E2E_DIR"
pid_b=$E2E_PID
prompt_a=$(e2e_window --pid "$pid_a" "Ввод имени" 15) || e2e_fail "copy A shows no name prompt"
prompt_b=$(e2e_window --pid "$pid_b" "Ввод имени" 15) || e2e_fail "copy B shows no name prompt"

CASE="copy A"; e2e_name "$pid_a" "$prompt_a" alpha
CASE="copy B"; e2e_name "$pid_b" "$prompt_b" beta
CASE="copy A"; e2e_settings "$pid_a" 3 500
CASE="copy B"; e2e_settings "$pid_b" 5 400

# A wins with three quick clicks; B loses with one click in the dark phase
# (the first tick darkens the lane at 400 ms, the second lights it at 800).
CASE="copy A"; e2e_win "$pid_a" 3
CASE="copy B"; e2e_lose "$pid_b" 5
CASE="two copies"

lines=$((5 + E2E_WIN_LINES))
e2e_wait_lines "$log" "$lines" 10 || e2e_fail "the log did not get all $lines lines: $(e2e_text "$log")"
CASE="copy A"; e2e_close "$pid_a"
CASE="copy B"; e2e_close "$pid_b"
CASE="two copies"
touch "$E2E_TMP/stop"
wait "$poll_pid"
e2e_forget "$poll_pid"
echo "settings file polled $(cat "$E2E_TMP/polls") times"
if [ -e "$E2E_TMP/bad" ]; then
  e2e_fail "the settings file was not one whole version: $(sort -u "$E2E_TMP/bad" | tr '\n' ' ')$([ -e "$E2E_TMP/bad-sample" ] && od -c "$E2E_TMP/bad-sample" | head -5)"
fi
# B applied its settings last.
cmp -s "$ini" "$E2E_TMP/valid-b" || e2e_fail "the settings file does not end with B's values: $(e2e_text "$ini")"

# Every line of both, each once, with CR LF.
text=$(e2e_text "$log")
[ "$(tr -cd '\r' <"$log" | wc -c)" -eq "$lines" ] && [ "$(e2e_line_count "$log")" -eq "$lines" ] \
  || e2e_fail "the log's line ends are wrong: $(od -c "$log" | head)"
for name in Alpha Beta; do
  [ "$(printf '%s\n' "$text" | grep -caP "^${name}${E2E_PLAYER_TAIL}")" -eq 1 ] \
    || e2e_fail "no single player line for $name: $text"
done
for line in '   Параметры: count = 3; interval = 500' '   Параметры: count = 5; interval = 400' \
  '   Победа!' '   Поражение! 5 полоса сверху.'; do
  [ "$(printf '%s\n' "$text" | grep -cxF "$line"$'\r')" -eq 1 ] || e2e_fail "missing or doubled line '$line': $text"
done
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
# Both copies' games are in the one database: A's win (after any games lost
# to late clicks) and B's loss on the fifth lane.
games=$(env -u DISPLAY "$E2E_DIR/migunok" --export-results games | tr -d '\r') || e2e_fail "no export: $games"
[ "$(grep -c ',Alpha,.*,played,3,500,won,3,,' <<<"$games")" -eq 1 ] || e2e_fail "A's win is not recorded once: $games"
[ "$(grep -c ',Beta,.*,played,5,400,lost,0,5,' <<<"$games")" -eq 1 ] || e2e_fail "B's loss is not recorded once: $games"
echo "two copies: 1 passed, 0 failed"
