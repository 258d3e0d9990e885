#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program on a HiDPI screen (Qt's scale factor 2 on a 2560x1600
# Xvfb): the field is 1200x1000 device pixels, every lane covers exactly
# twice its logical rectangle, outline included, and the field's text is
# drawn at the screen's resolution rather than magnified.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1" 2560x1600

e2e_start_named "$E2E_DIR" "Tester" "Tester" true env QT_SCALE_FACTOR=2
pid=$E2E_PID
e2e_game "$pid"
game=$E2E_GAME

# The field: the largest white area of the game window, 600x500 logical.
field_box() {
  e2e_shot "$E2E_TMP/welcome.miff" "$game"
  e2e_colour_box "$E2E_TMP/welcome.miff" white
}
read -r fx fy fw fh < <(e2e_until 5 field_box) || e2e_fail "no white field in the game window"
echo "field: ${fw}x${fh} device pixels at $fx,$fy of the window"
[ "$fw" -eq 1200 ] && [ "$fh" -eq 1000 ] || e2e_miss "the field is ${fw}x${fh} device pixels, not 1200x1000"

# The greeting, 24 px blue letters at (155, 5): drawn magnified, every 2x2
# block of device pixels is one colour; at the screen's resolution the
# letters' edges fall inside blocks.
e2e_until 5 e2e_shot "$E2E_TMP/welcome.miff" "$game"
read -r ink flat < <(e2e_blocky "$E2E_TMP/welcome.miff" $((fx + 310)) $((fy + 10)) 600 56)
echo "greeting: $ink 2x2 blocks with ink, $flat of them flat"
[ "$ink" -ge 200 ] || e2e_fail "no greeting on the field ($ink blocks with ink)"
[ $((100 * (ink - flat))) -ge $((20 * ink)) ] \
  || e2e_miss "the field's text is magnified from half the resolution: $flat of its $ink 2x2 blocks are flat"

# Four lanes (the default), 200 ms, each with a blue outline 1 logical pixel
# wide (where they lie: x_probe.py). The three lanes above the bottom one are
# white inside.
e2e_new_game "$pid"
lanes_drawn() {
  e2e_shot "$E2E_TMP/game.miff" "$game"
  [ "$(e2e_pixels "$E2E_TMP/game.miff" $((fx + 10)),$((fy + 20)))" = "0 0 255" ]
}
e2e_until 5 lanes_drawn || e2e_fail "no lanes on the field after F2"
blue="0 0 255" white="255 255 255"
for i in 0 1 2; do
  read -r x y w h < <(/usr/bin/python3 -B "$E2E_SUPPORT/x_probe.py" lane "$i")
  l=$((fx + 2 * x)) t=$((fy + 2 * y))
  r=$((l + 2 * w)) b=$((t + 2 * h)) # exclusive
  # Both device pixels of the outline at two corners, the pixels just inside
  # and just outside it.
  got=$(e2e_pixels "$E2E_TMP/game.miff" "$l,$t" "$((l + 1)),$((t + 1))" "$((r - 1)),$((b - 1))" \
    "$((r - 2)),$((b - 2))" "$((l + 2)),$((t + 2))" "$((r - 3)),$((b - 3))" "$((l - 1)),$t" "$l,$((t - 1))" \
    "$r,$((b - 1))" "$((r - 1)),$b" | tr '\n' ' ')
  want="$blue $blue $blue $blue $white $white $white $white $white $white "
  [ "$got" = "$want" ] || e2e_miss "lane $i is not twice its logical rectangle with a 2-pixel outline: got $got"
done

e2e_close "$pid"
e2e_end "e2e hidpi"
