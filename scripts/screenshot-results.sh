#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the pictures of the results window's four tabs in docs/: the real
# program, in a private X server with openbox (so that the window has its
# title bar), plays a few games for three players at a few starting delays,
# each lane clicked a human reaction time after it lights
# (scripts/screenshot_player.py), and the results window they end up in is
# photographed with ImageMagick, one tab after another:
#   results-window.png   "Игроки"
#   results-records.png  "Рекорды"
#   results-games.png    "Игры"
#   results-charts.png   "График"
# Nothing but the pictures is kept: the game folder is a temporary one,
# removed at the end. Needs what ./test.sh installs (Xvfb, openbox, xdotool,
# python3-xlib, ImageMagick).
#
# scripts/screenshot-results.sh [EXECUTABLE [FOLDER]]
#   EXECUTABLE: build/src/app/migunok unless given; FOLDER: docs/ unless given
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=${1:-$root/build/src/app/migunok}
out=$(readlink -f "${2:-$root/docs}")
[ -x "$exe" ] || { echo "${0##*/}: no program at $exe; build it first (./test.sh or cmake --build build)" >&2; exit 1; }
[ -d "$out" ] || { echo "${0##*/}: no folder $out" >&2; exit 1; }

# The end-to-end tests' harness: the X server on a display of its own
# (-displayfd), the program copied into a temporary game folder, and the
# steps of a session (name, settings, a game, the exit).
# shellcheck source=../tests/support/e2e.sh
source "$root/tests/support/e2e.sh"
# The same fonts and letters whatever the caller's desktop is set to.
export LC_ALL=C.UTF-8
e2e_begin "$exe" 1280x1024
e2e_start_openbox

# NAME REACTION_MS DELAY GAMES [DELAY GAMES]...: one start of the program as
# that player, five lanes, GAMES games played at each starting DELAY.
play() {
  local name=$1 reaction=$2 game verdict
  shift 2
  e2e_start_named "$E2E_DIR" "$name" "$name" true
  while (($#)); do
    e2e_settings "$E2E_PID" 5 "$1"
    for ((game = 1; game <= $2; game++)); do
      e2e_new_game "$E2E_PID"
      verdict=$(/usr/bin/python3 -B "$root/scripts/screenshot_player.py" "$E2E_GAME" 5 "$reaction" "$RANDOM") \
        || e2e_fail "$name's game $game was not played to its end"
      echo "$name, $1 ms, game $game: $verdict"
      # The game's end shows for a moment before the next one starts.
      e2e_nap 0.5
    done
    shift 2
  done
}

play "Анна-Мария Константинопольская" 210 400 4 350 3
e2e_close "$E2E_PID"
play "Борис" 320 400 5
e2e_close "$E2E_PID"
play "Вера" 250 300 3 400 3

# F3 in the last player's game window; the figures come from the file thread.
e2e_game "$E2E_PID"
xdotool key F3
results=$(e2e_window --pid "$E2E_PID" "Результаты" 10) || e2e_fail "F3 opened no results window"
e2e_focus "$results"
e2e_nap 2
for name in window records games charts; do
  e2e_nap 1
  read -r x y w h < <(e2e_frame "$results")
  shot="$E2E_TMP/results.png"
  import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
  # A palette of 256 colours keeps the anti-aliased letters and makes the
  # file a fraction of the size.
  convert "$shot" -strip -colors 256 -define png:compression-level=9 "PNG8:$out/results-$name.png"
  echo "$out/results-$name.png: $(identify -format '%wx%h' "$out/results-$name.png"), $(stat -c %s "$out/results-$name.png") bytes"
  xdotool key ctrl+Tab
done
