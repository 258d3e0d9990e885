# Helpers for driving the real program in a private X server. Sourced by the
# end-to-end scripts; every wait has a deadline.

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# Limits on how fast the program itself is are stretched by this factor in a
# sanitizer build, which runs everything several times slower.
E2E_TIME_FACTOR=${MIGUNOK_TEST_TIME_FACTOR:-1}

# Starts Xvfb on a free display and exports DISPLAY. Stopped by e2e_cleanup.
# -noreset: a server that resets when its last client leaves refuses the next
# start of the program, and xdotool's short visits count as clients.
e2e_start_x() {
  local fdfile="$E2E_TMP/display"
  : >"$fdfile"
  Xvfb -displayfd 9 -noreset -screen 0 1280x1024x24 -nolisten tcp 9>"$fdfile" >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  [ -s "$fdfile" ] || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

e2e_cleanup() {
  [ -n "${E2E_APP_PID:-}" ] && kill -9 "$E2E_APP_PID" 2>/dev/null
  [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}

# e2e_wait_window TITLE SECONDS: prints the id of the visible window with that exact title.
e2e_wait_window() {
  local title=$1 deadline=$(( $(date +%s%N) + ${2}000000000 )) id
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# e2e_wait_gone TITLE SECONDS
e2e_wait_gone() {
  local title=$1 deadline=$(( $(date +%s%N) + ${2}000000000 ))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# e2e_text FILE: the Windows-1251 file as UTF-8, CR LF kept as it is.
e2e_text() { iconv -f CP1251 -t UTF-8 "$1"; }

# e2e_wait_lines FILE COUNT SECONDS: waits until the file holds COUNT lines.
e2e_wait_lines() {
  local file=$1 want=$2 deadline=$(( $(date +%s%N) + ${3}000000000 ))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    if [ -f "$file" ] && [ "$(tr -cd '\n' <"$file" | wc -c)" -ge "$want" ]; then return 0; fi
    sleep 0.05
  done
  return 1
}

# e2e_expect_bytes FILE EXPECTED_UTF8_TEXT: the file must be exactly that text
# in Windows-1251 (write the expected text with \r\n line ends).
e2e_expect_bytes() {
  local file=$1 expected=$2
  local want got
  want=$(printf '%b' "$expected" | iconv -f UTF-8 -t CP1251 | od -An -tx1 | tr -d ' \n')
  got=$(od -An -tx1 "$file" | tr -d ' \n')
  [ "$want" = "$got" ] || e2e_fail "$file holds $(e2e_text "$file" | od -c | head -20) instead of: $(printf '%b' "$expected")"
}

e2e_now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# e2e_name_hex LOG: the player name at the start of the log, as hex bytes.
e2e_name_hex() {
  local hex
  hex=$(od -An -tx1 -v "$1" | tr -d ' \n')
  echo "${hex%%203a3e20*}"
}

# e2e_keys_dropped GOT_HEX WANT_HEX: true when GOT is WANT with some whole
# characters left out (Windows-1251 is one byte a character). xdotool types a
# letter that is not on the keyboard by remapping a spare key just before it
# presses it, and now and then the program reads the key before the new
# mapping: that letter is lost on the way in, not by the program. Only that
# shape of difference is worth another try.
e2e_keys_dropped() {
  local got=$1 want=$2 i=0 j=0
  [ ${#got} -lt ${#want} ] || return 1
  while [ $i -lt ${#got} ] && [ $j -lt ${#want} ]; do
    [ "${got:$i:2}" = "${want:$j:2}" ] && i=$(( i + 2 ))
    j=$(( j + 2 ))
  done
  [ $i -ge ${#got} ]
}
