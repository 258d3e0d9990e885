#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program as a Wayland client of weston (drawn into a window of a
# private Xvfb, through which xdotool types and clicks): the picture, the name
# prompt, the keyboard back in the game window after each dialog, a won game,
# the fade read from weston's window, exit status 0 and the same files as on X11.
# Wayland windows are not X windows: they are found in screenshots of
# weston's window by their colours.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
app_id=$2
e2e_begin "$1"
e2e_start_weston

shot="$E2E_TMP/weston.miff"
weston_shot() { e2e_shot "$shot" "$E2E_WESTON"; }

# Weston's window holds the X keyboard before the program shows anything.
# Weston gives a window mapped while its own X window has no keyboard the
# focus only until the keyboard comes back, and then hands it to the window
# that held it before: the name prompt would never get the keys.
e2e_focus "$E2E_WESTON"

# The picture: its lime lanes, the widest 204 px. The client's side of the
# Wayland protocol is written to standard error (WAYLAND_DEBUG), where the
# app id each window is given can be read; it is kept in a file, and the
# rest of standard error (a sanitizer's report) still shows.
start=$(e2e_now_ms)
protocol="$E2E_TMP/protocol"
e2e_launch "$E2E_DIR" "${E2E_WAYLAND[@]}" WAYLAND_DEBUG=client \
  bash -c 'exec "$1" 2> >(tee "$0" | grep -av "^\[ *[0-9.]*\]" >&2)' "$protocol"
pid=$E2E_PID
e2e_fade_levels "$E2E_WESTON" "$pid" "$E2E_WESTON_BACKGROUND" shown >/dev/null || e2e_fail "the picture did not appear"
echo "picture seen after $(($(e2e_now_ms) - start)) ms"
[ -z "$(xdotool search --pid "$pid" 2>/dev/null || true)" ] || e2e_fail "the program made X windows: it is not on Wayland"
# The file thread writes the settings file while the picture is up: on a
# loaded machine, at times only after the picture has been seen.
e2e_wait_lines "$ini" 5 10 || e2e_fail "the settings file was not written while the picture was up"
e2e_expect_bytes "$ini" "$E2E_DEFAULT_INI"

# Every window is given the desktop entry's name as its app id, which is how
# a Wayland desktop finds the entry's icon and name for it.
# expect_app_ids WHEN: a soft check on the app ids set so far.
expect_app_ids() {
  local ids
  ids=$(grep -ao 'set_app_id("[^"]*")' "$protocol" | sort | uniq -c || true)
  echo "app ids $1: $(echo $ids)"
  [ -n "$ids" ] || { e2e_miss "no window was given an app id $1"; return; }
  ! grep -ao 'set_app_id("[^"]*")' "$protocol" | grep -vqxF "set_app_id(\"$app_id\")" \
    || e2e_miss "a window was given another app id than $app_id $1: $(echo $ids)"
}
expect_app_ids "with the picture"

# The game window with the name prompt over it: a white field.
field_shown() {
  weston_shot
  read -r _ _ w _ < <(e2e_colour_box "$shot" white) && [ "$w" -ge 300 ]
}
e2e_until 20 field_shown || e2e_fail "the game window did not appear"
echo "game window seen after $(($(e2e_now_ms) - start)) ms"

# The style draws a focused edit's frame and a default button's in one blue;
# an edit is drawn focused only once its window has the keyboard.
focus_blue='rgb(38,112,158)'
# focus_boxes: "width x y" of each line in that blue in the last screenshot.
focus_boxes() {
  convert "$shot" -alpha off -fill black +opaque "$focus_blue" -fill white -opaque "$focus_blue" \
    -define connected-components:verbose=true -connected-components 8 null: \
    | awk '$NF ~ /255,255,255|white/ { split($2, box, /[x+]/); print box[1], box[3], box[4] }'
}
focus_lines() { focus_boxes | cut -d' ' -f1; }
# The name prompt (it follows the game window's first tick), its edit focused.
prompt_focused() { weston_shot && focus_lines | awk '$1 >= 150 { found = 1 } END { exit !found }'; }
# The settings dialog: its default button, and no focused edit of the prompt.
settings_shown() {
  weston_shot && focus_lines | awk '$1 >= 150 { prompt = 1 } $1 >= 60 && $1 < 150 { button = 1 } END { exit !(button && !prompt) }'
}
e2e_until 10 prompt_focused || e2e_fail "the name prompt did not show with its edit focused"

# Qt draws the title bar itself here: the caption in 14-pixel letters,
# centred, clipped short of the three buttons at the right; the prompt is
# widened for its caption to show whole. The caption's ink (a run of columns
# a letter) is held against the caption drawn whole by ImageMagick in the
# same face and size: as many letters, the last one as wide within a pixel,
# the whole within two (the two rasterisers place a letter a pixel apart at
# times). The title bar is the band above the prompt's focused edit; its
# width is the prompt's window geometry, read from the protocol messages.
caption="Ввод имени"
prompt_width=$(grep -a -e '\.get_toplevel(' -e '\.set_title(' -e '\.set_window_geometry(' "$protocol" \
  | sed -E 's/.*xdg_surface@([0-9]+)\.get_toplevel\(new id xdg_toplevel@([0-9]+)\).*/toplevel \2 \1/
            s/.*xdg_toplevel@([0-9]+)\.set_title\("(.*)"\).*/title \1 \2/
            s/.*xdg_surface@([0-9]+)\.set_window_geometry\(-?[0-9]+, -?[0-9]+, ([0-9]+), [0-9]+\).*/geometry \1 \2/' \
  | awk -v title="$caption" '
      $1 == "toplevel" { surface_of[$2] = $3 }
      $1 == "title" { name = $0; sub(/^title [0-9]+ /, "", name); if (name == title) prompt = surface_of[$2] }
      $1 == "geometry" && prompt != "" && $2 == prompt { width = $3 }
      END { print width }')
read -r _ edit_x edit_y < <(focus_boxes | sort -k1,1nr -k3,3n | head -n1)
echo "name prompt: ${prompt_width:-?} px wide with its title bar, its edit at $edit_x,$edit_y"
if [ -z "$prompt_width" ]; then
  e2e_miss "the name prompt's window geometry is not in the protocol messages"
else
  convert -size 160x30 xc:'rgb(239,239,239)' -fill black -font DejaVu-Sans -pointsize 14 -gravity west \
    -annotate +5+0 "$caption" "$E2E_TMP/caption.png"
  mapfile -t whole < <(e2e_ink_runs "$E2E_TMP/caption.png" 0 0 160 30)
  # The band begins past the frame and the icon's left edge and ends short
  # of the frame's right edge, after the close button.
  mapfile -t runs < <(e2e_ink_runs "$shot" $((edit_x - 8)) $((edit_y - 56)) $((prompt_width - 14)) 22)
  echo "caption's ink: ${runs[*]/%/;} (whole: ${whole[*]/%/;})"
  # The last three runs are the buttons.
  caption_runs=$((${#runs[@]} - 3))
  if ((caption_runs < 1 || ${#whole[@]} < 1)); then
    e2e_miss "no caption and three buttons in the name prompt's title bar, or none drawn by ImageMagick"
  else
    read -r first _ <<<"${runs[0]}"
    read -r last last_width <<<"${runs[caption_runs - 1]}"
    read -r whole_first _ <<<"${whole[0]}"
    read -r whole_last whole_last_width <<<"${whole[-1]}"
    span=$((last + last_width - first)) whole_span=$((whole_last + whole_last_width - whole_first))
    if [ "$caption_runs" -ne "${#whole[@]}" ] || [ $((last_width - whole_last_width)) -lt -1 ] \
      || [ $((last_width - whole_last_width)) -gt 1 ] || [ $((span - whole_span)) -lt -2 ] \
      || [ $((span - whole_span)) -gt 2 ]; then
      e2e_miss "the name prompt's caption is cut: $caption_runs letters over $span px, drawn whole ${#whole[@]} over $whole_span px"
    fi
  fi
fi
xdotool type --delay 120 "Tester"
xdotool key Return
e2e_wait_lines "$log" 1 5 || e2e_fail "the name prompt took no name"
e2e_player_line "Tester" "$(e2e_text "$log")"

# settings_by_keys COUNT INTERVAL: F5, then the dialog's fields by Tab (the
# OK button holds the focus when it opens), Enter.
settings_by_keys() {
  xdotool key F5
  e2e_until 3 settings_shown || return 1
  xdotool key Tab Tab Tab ctrl+a
  xdotool type "$1"
  xdotool key Tab ctrl+a
  xdotool type "$2"
  xdotool key Return
}
# focus_field: a click on the game's field, the player's way to give it the keyboard.
focus_field() { xdotool mousemove --window "$E2E_WESTON" $((fx + 300)) $((fy + 450)) click 1; }

e2e_until 5 field_shown || e2e_fail "the game window went away"
read -r fx fy fw fh < <(e2e_colour_box "$shot" white)
echo "field: ${fw}x${fh} at $fx,$fy of weston's output"
[ "$fw" -eq 600 ] && [ "$fh" -eq 500 ] || e2e_fail "the field is ${fw}x${fh}, not 600x500"

# The keyboard is back in the game window the moment the prompt has closed.
if ! settings_by_keys 3 500 || ! e2e_wait_lines "$log" 2 3; then
  e2e_miss "F5 right after the name prompt did nothing until the game window was clicked"
  focus_field
  settings_by_keys 3 500 || e2e_fail "F5 opened no settings dialog even after a click on the game window"
  e2e_wait_lines "$log" 2 5 || e2e_fail "the settings dialog wrote no line"
fi
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"

# The same right after the settings dialog: F2, then three clicks win. A
# game starts lit and a hit leaves it lit, so three clicks before the first
# tick are three hits; one xdotool call, so that no process start comes
# between them. A stall of a whole delay on a busy machine lands a click on
# a dark lane: that game is rightly lost (its line kept, as e2e_win keeps
# it) and a new one started, up to five.
xdotool mousemove --window "$E2E_WESTON" $((fx + 300)) $((fy + 450))
misses=""
lines=2
game_over() { e2e_wait_lines "$log" $((lines + 1)) "$1"; }
xdotool key F2 click --repeat 3 --delay 40 1
if ! game_over 3; then
  e2e_miss "F2 right after the settings dialog did nothing until the game window was clicked"
  xdotool key F2 click --repeat 3 --delay 40 1
  game_over 5 || e2e_fail "no line of a game even after a click on the game window"
fi
attempt=1
while last=$(e2e_text "$log" | tail -n1) && [ "$last" != "   Победа!"$'\r' ]; do
  [[ $last =~ ^"   Поражение! "[0-9]+" полоса сверху."$'\r'$ ]] || e2e_fail "the game's line is '$last'"
  [ "$attempt" -lt 5 ] || e2e_fail "five games in a row were lost to late clicks"
  attempt=$((attempt + 1))
  echo "a click landed after the first tick ($last): the machine stalled for a whole delay; a new game"
  misses+="${last%$'\r'}\r\n"
  lines=$((lines + 1))
  xdotool key F2 click --repeat 3 --delay 40 1
  game_over 5 || e2e_fail "no line of game $attempt"
done
player=$(e2e_text "$log" | head -n1)
history="${player}\n   Параметры: count = 3; interval = 500\r\n${misses}   Победа!\r\n"
e2e_expect_bytes "$log" "$history"

# The fade: the picture is the one window left; the pointer out of its way.
# The probe is up before Alt+F4 (it has printed the background's level), so
# a slow start of it on a busy machine costs no part of the fade.
xdotool mousemove --window "$E2E_WESTON" $((E2E_WESTON_SIZE[0] - 2)) $((E2E_WESTON_SIZE[1] - 2))
e2e_fade_levels "$E2E_WESTON" "$pid" "$E2E_WESTON_BACKGROUND" >"$E2E_TMP/levels" &
probe=$!
E2E_PIDS+=("$probe")
e2e_until 10 e2e_has_lines "$E2E_TMP/levels" 1 || e2e_fail "the fade probe did not start"
e2e_quit "$pid"
wait "$probe" || e2e_fail "the fade probe failed"
e2e_forget "$probe"
echo "ended ${E2E_CLOSE_MS} ms after Alt+F4 with status 0"
e2e_expect_fade_levels "$E2E_TMP/levels"

e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"
e2e_expect_bytes "$log" "$history"
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
expect_app_ids "by the end"
e2e_end "e2e wayland"
