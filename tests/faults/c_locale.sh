#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program under a locale whose encoding is not UTF-8 (LANG=C): every
# window's legacy title (WM_NAME, which older window managers read) says what
# its UTF-8 title (_NET_WM_NAME) says, and the files still land under their
# Cyrillic names.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
CASE="LANG=C"

# title WINDOW PROPERTY: the property's text as xprop prints it in UTF-8.
title() {
  LC_ALL=C.UTF-8 xprop -id "$1" "$2" | sed -n 's/^[^=]* = "\(.*\)"$/\1/p'
}

# The windows are found by process and by their UTF-8 title, which is right
# under any locale; the legacy title is what is checked.
window_titled() {
  local id
  for id in $(xdotool search --onlyvisible --all --pid "$E2E_PID" --name '' 2>/dev/null); do
    [ "$(title "$id" _NET_WM_NAME)" = "$1" ] && echo "$id" && return 0
  done
  return 1
}

e2e_launch "$E2E_DIR" env LANG=C LC_ALL=C
prompt=$(e2e_until 20 window_titled "Ввод имени") || e2e_fail "no name prompt"
game=$(e2e_until 5 window_titled "Мигунок") || e2e_fail "no game window"
for id in "$prompt" "$game"; do
  want=$(title "$id" _NET_WM_NAME)
  got=$(title "$id" WM_NAME)
  [ "$got" = "$want" ] || e2e_fail "WM_NAME is \"$got\" instead of \"$want\""
done

e2e_name "$E2E_PID" "$prompt" wolf
e2e_wait_lines "$E2E_DIR/$E2E_LOG" 1 5 || e2e_fail "no player line in $E2E_LOG: $(ls -A "$E2E_DIR")"
e2e_close "$E2E_PID"
e2e_player_line Wolf "$(e2e_text "$E2E_DIR/$E2E_LOG" | head -n1)"
e2e_expect_bytes "$E2E_DIR/$E2E_INI" "$E2E_DEFAULT_INI"
echo "c locale: 1 passed, 0 failed"
