#!/usr/bin/env bash
# A name typed in the real program in Greek, Cyrillic, CJK, Latin and emoji at
# once: the log gets one Windows-1251 line with CR LF, with "?" for every
# character that has no Windows-1251 form.
set -euo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/e2e_lib.sh"
source "$here/faults_lib.sh"
E2E_TMP=$(mktemp -d)
trap faults_cleanup EXIT
e2e_start_x
CASE="mixed-script name"
dir="$E2E_TMP/Игра"
mkdir "$dir"
cp "$exe" "$dir/migunok"
log="$dir/История.txt"

want_name=$(printf '??? жук ?? ab?' | iconv -f UTF-8 -t CP1251 | od -An -tx1 | tr -d ' \n')
for attempt in 1 2 3; do
  rm -f "$dir/Программа.ini" "$log"
  faults_start "$dir"
  # The first position takes a capital, the rest small letters.
  faults_name "$FAULT_PID" "$FAULT_PROMPT" "αΒγ жУк 名前 AB😀"
  faults_win "$FAULT_PID" 4
  e2e_wait_lines "$log" 2 5 || e2e_fail "no player and victory lines: $(e2e_text "$log")"
  faults_close "$FAULT_PID"
  if [ "$attempt" -lt 3 ] && e2e_keys_dropped "$(e2e_name_hex "$log")" "$want_name"; then
    echo "xdotool lost a key of the name ($(e2e_text "$log" | head -n1)); starting again"
    continue
  fi
  break
done

expected_start=$(printf '??? жук ?? ab? :> ' | iconv -f UTF-8 -t CP1251 | od -An -tx1 | tr -d ' \n')
got=$(od -An -tx1 "$log" | tr -d ' \n')
[ "${got:0:${#expected_start}}" = "$expected_start" ] || e2e_fail "player line wrong: $(e2e_text "$log" | od -c | head -4)"
faults_expect_won_log "$log" '\?\?\? жук \?\? ab\?' 0
echo "names: 1 passed, 0 failed"
