#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A name typed in the real program in Greek, Cyrillic, CJK, Latin and emoji at
# once: the log gets one Windows-1251 line with CR LF, with "?" for every
# character that has no Windows-1251 form.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="mixed-script name"

# The first position takes a capital, the rest small letters.
e2e_start_named "$E2E_DIR" "αΒγ жУк 名前 AB😀" '??? жук ?? ab?' :
e2e_win "$E2E_PID" 4
e2e_wait_lines "$log" $((1 + E2E_WIN_LINES)) 5 || e2e_fail "no player and victory lines: $(e2e_text "$log")"
e2e_close "$E2E_PID"

expected_start=$(printf '??? жук ?? ab? :> ' | iconv -f UTF-8 -t CP1251 | e2e_hex)
got=$(e2e_hex <"$log")
[ "${got:0:${#expected_start}}" = "$expected_start" ] || e2e_fail "player line wrong: $(e2e_text "$log" | od -c | head -4)"
e2e_expect_won_log "$log" '\?\?\? жук \?\? ab\?' 0
echo "names: 1 passed, 0 failed"
