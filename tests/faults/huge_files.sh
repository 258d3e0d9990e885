#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program beside a 1 TB sparse settings file and a 1 TB sparse log:
# neither is read whole (the program reads far less than either), the game
# plays and logs at the log's end, the program stays under 80 MB and ends with
# status 0; the settings file, too large to read, is left as it was. How soon
# the picture shows beside them is measured by ./bench.sh.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="1 TB sparse files"
terabyte=$((1 << 40))
if ! truncate -s "$terabyte" "$ini" "$log"; then
  echo "SKIPPED: $CASE: this file system holds no 1 TB sparse file"
  exit 77
fi

start=$(e2e_now_ms)
e2e_launch "$E2E_DIR"
e2e_until 60 e2e_find_picture "$E2E_PID" >/dev/null || e2e_fail "the picture did not appear"
took=$(($(e2e_now_ms) - start))
prompt=$(e2e_window --pid "$E2E_PID" "Ввод имени" 60) || e2e_fail "no name prompt"
e2e_name "$E2E_PID" "$prompt" tester
e2e_win "$E2E_PID" 4
# The peak and the bytes read are taken once the victory is at the log's end.
victory=$(printf '   Победа!\r\n' | iconv -f UTF-8 -t CP1251 | e2e_hex)
victory_logged() { [ "$(tail -c 12 "$log" | e2e_hex)" = "$victory" ]; }
e2e_until 5 victory_logged || e2e_fail "no victory line at the log's end: $(tail -c 60 "$log" | od -c)"
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$E2E_PID/status")
# Every byte the program read through read() and its kind, fonts and all.
read_kb=$(( $(awk '/^rchar:/ {print $2}' "/proc/$E2E_PID/io") / 1024 ))
e2e_close "$E2E_PID"
# A sanitizer build keeps much more memory for its own bookkeeping.
[ "$peak_kb" -le $((80 * 1024 * E2E_TIME_FACTOR)) ] || e2e_fail "peak memory $peak_kb kB"
[ "$read_kb" -le $((256 * 1024)) ] || e2e_fail "the program read $read_kb kB"

[ "$(stat -c '%s %b' "$ini")" = "$terabyte 0" ] || e2e_fail "the settings file changed: $(stat -c '%s %b' "$ini")"
tail -c +$((terabyte + 1)) "$log" | iconv -f CP1251 -t UTF-8 >"$E2E_TMP/added"
grep -qazP "\\A\\r\\nTester :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\r\\n${E2E_WIN_MISSES}   Победа!\\r\\n\\z" "$E2E_TMP/added" \
  || e2e_fail "the log's end is not the two new lines: $(od -c "$E2E_TMP/added" | head -n 5)"
echo "huge files: picture after $took ms, peak $((peak_kb / 1024)) MB, $((read_kb / 1024)) MB read"
