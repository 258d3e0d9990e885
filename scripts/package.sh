#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package: installs the packages building it needs when they
# are missing, builds the game alone (no tests) for the /usr prefix in its own
# build folder with the hardening flags Debian builds its packages with, then
# runs `cpack -G DEB` there. Prints the package's path.
#
# scripts/package.sh [BUILD_DIR [cmake options...]]    BUILD_DIR: build-deb
set -euo pipefail
# Installs what is missing for it first, as ./run.sh does.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh" package >&2
dir=${1:-$root/build-deb}
shift || true
# Debian's hardening flags: see hardened_options in scripts/setup.sh.
first_configure_options "$dir"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${hardened_options[@]}" "${first_options[@]}" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR:PATH=games \
  -DBUILD_TESTING=OFF -DMIGUNOK_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
rm -f "$dir"/migunok_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/migunok_*.deb
