#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a scratch folder and checks the icon set there: the
# name the desktop entry asks for exists as a scalable SVG and as a PNG at
# every size, each PNG really has the size its folder says, and the committed
# PNGs are what scripts/render-icons.sh makes of the SVG today.
set -euo pipefail
build=$1 id=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
share="$stage$prefix/share"
fail() { echo "FAIL: $*"; exit 1; }

icon=$(sed -n 's/^Icon=//p' "$share/applications/$id.desktop")
[ "$icon" = "$id" ] || fail "the desktop entry asks for icon '$icon'"
hicolor="$share/icons/hicolor"
svg="$hicolor/scalable/apps/$icon.svg"
[ -f "$svg" ] || fail "no scalable icon $svg"
grep -q '<svg' "$svg" || fail "$svg is not an SVG"

for size in 16 32 48 64 128 256; do
  png="$hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  # IHDR: width and height as big-endian 32-bit numbers at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
  echo "${size}x${size}: ok"
done
extra=$(find "$hicolor" -type f | grep -v -e "/scalable/apps/$icon.svg\$" -e "/[0-9]*x[0-9]*/apps/$icon.png\$" || true)
[ -z "$extra" ] || fail "unexpected icon files: $extra"

# Without the renderer the checks above have passed, but not this one: the
# test is reported as skipped (ctest's SKIP_RETURN_CODE), not as passed.
if ! command -v rsvg-convert >/dev/null; then
  echo "SKIPPED: rsvg-convert is not installed (librsvg2-bin, which ./test.sh installs): the PNGs were not compared with the SVG"
  exit 77
fi
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$svg" --output "$stage/fresh.png"
  cmp -s "$stage/fresh.png" "$hicolor/${size}x${size}/apps/$icon.png" \
    || fail "the ${size}px PNG is not what the SVG renders to: run scripts/render-icons.sh"
done
echo "PNGs match the SVG"
echo "icons: 1 passed, 0 failed"
