#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program's first start beside a history log that holds name lines
# no one can read (no 31 February, no minute 61, a NUL byte, a name line of
# 10,000 characters) and settings the game never has: each name line that
# cannot be read ends the run of the one before it, its games are no one's,
# and a value out of the game's range is unknown; the log keeps its bytes.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="the history log taken in"
log="$E2E_DIR/$E2E_LOG"
games() { env -u DISPLAY "$E2E_DIR/migunok" --export-results games | tr -d '\r' | tail -n +2 | cut -d, -f2-9; }
game_count() { [ "$(games | wc -l)" -ge "$1" ]; }

long_name=$(printf 'x%.0s' {1..9977})
old_log="Аня :> 01.02.2025 10:11:12\\r\\n   Параметры: count = -5; interval = -7\\r\\n   Победа!\\r\\n"
old_log+="Борис :> 31.02.2025 10:00:00\\r\\n   Победа!\\r\\n   Поражение! 1 полоса сверху.\\r\\n"
old_log+="Вера :> 02.02.2025 10:00:00\\r\\n   Параметры: count = 13; interval = 200\\r\\n   Поражение! 2 полоса сверху.\\r\\n"
old_log+="Гена :> 01.02.2025 00:61:00\\r\\n   Победа!\\r\\n"
old_log+="Дина :> 03.02.2025 10:00:00\\r\\n   Параметры: count = 5; interval = 0\\r\\n   Поражение! 4 полоса сверху.\\r\\n"
old_log+="Же\\0ня :> 03.02.2025 11:00:00\\r\\n   Победа!\\r\\n"
old_log+="Зоя :> 04.02.2025 10:00:00\\r\\n   Победа!\\r\\n"
old_log+="$long_name :> 04.02.2025 11:00:00\\r\\n   Поражение! 3 полоса сверху.\\r\\n"
e2e_write "$log" "$old_log"
cp "$log" "$E2E_TMP/old.log"

e2e_start "$E2E_DIR"
e2e_name "$E2E_PID" "$E2E_PROMPT" Tester
e2e_until 10 game_count 4 || e2e_fail "the log's games were not taken in: $(games)"
e2e_close "$E2E_PID"

offset='[+-][0-9]{2}:[0-9]{2}'
expected=(
  "Аня,2025-02-01T10:11:12$offset,imported,,,won,,"
  "Вера,2025-02-02T10:00:00$offset,imported,,200,lost,,2"
  "Дина,2025-02-03T10:00:00$offset,imported,5,0,lost,1,4"
  "Зоя,2025-02-04T10:00:00$offset,imported,,,won,,"
)
got=$(games)
echo "$got"
[ "$(wc -l <<<"$got")" = "${#expected[@]}" ] || e2e_fail "not ${#expected[@]} games: $got"
for i in "${!expected[@]}"; do
  line=$(sed -n "$((i + 1))p" <<<"$got")
  grep -qxE "${expected[$i]}" <<<"$line" || e2e_fail "game $((i + 1)) is $line, not like ${expected[$i]}"
done
# The log as it was, and this run's player line after it.
size=$(stat -c %s "$E2E_TMP/old.log")
cmp -n "$size" "$E2E_TMP/old.log" "$log" || e2e_fail "the log's old lines changed"
e2e_player_line Tester "$(e2e_text "$log" | tail -n1)"
e2e_end "$CASE"
