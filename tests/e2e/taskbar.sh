#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What a task bar or window switcher reads of the program under a window
# manager (openbox), at every stage from the picture to the fade: every
# mapped window of the program has a title other than the form designer's
# "Form1", an icon (_NET_WM_ICON) and the window class that the menu entry's
# StartupWMClass names (so the task bar groups it under the entry), and the
# picture window, borderless and centred, is typed as a splash screen, which
# task bars leave out.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"
e2e_start_openbox

wm_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "${BASH_SOURCE[0]}")/../../desktop/migunok.desktop.in")
[ -n "$wm_class" ] || e2e_fail "the menu entry names no StartupWMClass"

settings=$E2E_SETTINGS_TITLE
help=$E2E_HELP_TITLE

# e2e_expect_desktop_names STAGE: the soft checks on every mapped window of
# $pid; at least one must be mapped while the program runs (the window
# manager unmaps a window for a moment while it takes it in, so that is
# waited for). A window that went away between the search and the reading
# (the fade ends in the exit) is left out.
e2e_expect_desktop_names() {
  e2e_until 5 desktop_names_once "$1" || e2e_ended "$pid" || e2e_miss "$1: no mapped window"
}

# desktop_names_once STAGE: the checks on the windows mapped now; false
# when there is none.
desktop_names_once() {
  local stage=$1 id props icon name seen=0
  for id in $(xdotool search --onlyvisible --all --pid "$pid" --name '' 2>/dev/null || true); do
    props=$(xprop -id "$id" WM_NAME _NET_WM_NAME _NET_WM_WINDOW_TYPE WM_CLASS 2>/dev/null) || continue
    icon=$(xprop -len 16 -id "$id" _NET_WM_ICON 2>/dev/null) || continue
    seen=$((seen + 1))
    name=$(printf '%s\n' "$props" | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    echo "$stage: window $id \"$name\" $(printf '%s\n' "$props" | sed -n 's/^_NET_WM_WINDOW_TYPE(ATOM) = //p')"
    [ -n "$name" ] || e2e_miss "$stage: window $id has no _NET_WM_NAME"
    printf '%s\n' "$props" | grep -q 'Form1' && e2e_miss "$stage: window $id is called Form1"
    printf '%s\n' "$icon" | grep -q ' = ' || e2e_miss "$stage: window $id \"$name\" has no _NET_WM_ICON"
    # WM_CLASS is the instance name, then the class, which the entry names.
    printf '%s\n' "$props" | grep -qx "WM_CLASS(STRING) = \".*\", \"$wm_class\"" \
      || e2e_miss "$stage: window $id \"$name\" is not of the class $wm_class: $(printf '%s\n' "$props" | grep WM_CLASS)"
  done
  [ "$seen" -gt 0 ]
}

picture_checks() {
  local picture
  picture=$(e2e_find_picture "$pid") || { e2e_miss "no mapped window typed _NET_WM_WINDOW_TYPE_SPLASH"; return 0; }
  [ "$(xprop -id "$picture" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Мигунок"' ] \
    || e2e_miss "the picture window's title: $(xprop -id "$picture" _NET_WM_NAME)"
  e2e_expect_centred "$picture" "picture window"
  read -r _ _ w h < <(e2e_frame "$picture")
  [ "$w $h" = "400 300" ] || e2e_miss "the picture window has a frame: ${w}x${h} with it"
  e2e_expect_desktop_names "picture"
}

e2e_launch "$E2E_DIR"
pid=$E2E_PID
e2e_until 10 e2e_find_picture "$pid" >/dev/null || e2e_fail "the picture did not appear"
picture_checks
E2E_PROMPT=$(e2e_window --pid "$pid" "Ввод имени" 20) || e2e_fail "no name prompt"
e2e_expect_desktop_names "name prompt"
e2e_name "$pid" "$E2E_PROMPT" tester

e2e_game "$pid"
e2e_expect_desktop_names "game window"
xdotool key F5
e2e_window --pid "$pid" "$settings" 5 >/dev/null || e2e_fail "F5 opened no settings dialog"
e2e_expect_desktop_names "settings dialog"
xdotool key Return
e2e_gone --pid "$pid" "$settings" 5 || e2e_fail "Enter did not close the settings dialog"
e2e_game "$pid"
xdotool key F1
e2e_window --pid "$pid" "$help" 5 >/dev/null || e2e_fail "F1 opened no help window"
e2e_expect_desktop_names "help window"
xdotool key alt+F4
e2e_gone --pid "$pid" "$help" 5 || e2e_fail "Alt+F4 did not close the help window"

fade_checks() {
  e2e_until 5 e2e_find_picture "$pid" >/dev/null || { e2e_miss "no picture during the fade"; return 0; }
  e2e_expect_desktop_names "fade"
}
e2e_close "$pid" fade_checks
e2e_end "e2e taskbar"
