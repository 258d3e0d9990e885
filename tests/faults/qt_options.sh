#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Qt's own options on the real program's command line, taken as any Qt
# program takes them: -platform offscreen with no display at all starts the
# game; -display puts its windows on that X server and -stylesheet styles
# them there; an option that is neither Qt's nor the program's, or a Qt
# option without its value, is refused with status 2 and named as typed.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
x_display=$DISPLAY

# run ARGS...: the copy with no display at all and a private home; its
# standard error in $err, its status in $status.
run() {
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$E2E_TMP/home" "$E2E_DIR/migunok" "$@" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null
  status=$?
  set -e
  err=$(cat "$E2E_TMP/err")
}
for args in "-bogus" "--bogus" "--bogus=1" "-platform=offscreen" "-style" "-platform"; do
  CASE="'$args'"
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] || e2e_fail "status $status instead of 2 ($err)"
  [ -s "$E2E_TMP/out" ] && e2e_fail "printed $(cat "$E2E_TMP/out")"
  grep -qF "«$args»" <<<"$err" || e2e_fail "the message does not name it as typed: $err"
done
CASE=''

# Each started as e2e_launch starts the program, its path last.
# -platform offscreen: no display is needed, the game starts and writes its
# files (and waits for a name no one can type).
CASE="-platform offscreen"
e2e_launch "$E2E_DIR" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$E2E_TMP/home" \
  bash -c 'exec "$2" -platform offscreen -style Fusion 2>"$1"' - "$E2E_TMP/offscreen.err"
e2e_until 20 test -s "$ini" || e2e_fail "the game did not start: $(cat "$E2E_TMP/offscreen.err")"
e2e_expect_bytes "$ini" "$E2E_DEFAULT_INI"
e2e_ended "$E2E_PID" && e2e_fail "the program ended: $(cat "$E2E_TMP/offscreen.err")"
kill "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
e2e_forget "$E2E_PID"
rm -f "$ini" "$log" "$E2E_DIR/$E2E_RESULTS"

# -display and -stylesheet, DISPLAY unset: the name prompt on that X server,
# its edit in the style sheet's colour.
CASE="-display -stylesheet"
printf 'QLineEdit { background: #ff00ff; }\n' >"$E2E_TMP/magenta.qss"
e2e_launch "$E2E_DIR" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$E2E_TMP/home" \
  bash -c 'exec "$3" -display "$1" -stylesheet "$2"' - "$x_display" "$E2E_TMP/magenta.qss"
prompt=$(e2e_window --pid "$E2E_PID" "Ввод имени" 60) || e2e_fail "no name prompt on $x_display"
magenta() { e2e_shot "$E2E_TMP/prompt.miff" "$prompt" && e2e_colour_box "$E2E_TMP/prompt.miff" '#ff00ff' >/dev/null; }
e2e_until 5 magenta || e2e_fail "the name prompt's edit is not in the style sheet's colour"
echo "the name prompt on $x_display, its edit at $(e2e_colour_box "$E2E_TMP/prompt.miff" '#ff00ff') in the style sheet's colour"
e2e_end "qt options"
