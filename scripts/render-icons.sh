#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders the PNG icons from the scalable one. Run it after editing the SVG and
# commit the PNGs with it (the build needs no SVG renderer); the package tests
# check that they still match. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
hicolor=$(cd "$(dirname "${BASH_SOURCE[0]}")/../desktop/icons/hicolor" && pwd)
svg=$(ls "$hicolor"/scalable/apps/*.svg)
name=$(basename "$svg" .svg)
for size in 16 32 48 64 128 256; do
  mkdir -p "$hicolor/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$svg" --output "$hicolor/${size}x${size}/apps/$name.png"
done
