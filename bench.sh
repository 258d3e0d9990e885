#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds the game and its benchmarks into build/
# and prints one table of timing and footprint figures. Takes about two
# minutes; ./bench.sh --quick runs every part once on a tiny setting.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh" test
build_one build "${hardened_options[@]}"
exec "$root/build/bench/migunok_bench" "$@"
