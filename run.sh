#!/usr/bin/env bash
# Installs what is missing, builds and starts the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
build_one build -DMIGUNOK_TESTS=OFF -DMIGUNOK_BENCH=OFF
if [ -x "$root/build/src/app/migunok" ]; then
  exec "$root/build/src/app/migunok"
fi
echo "Built; the game window is not there yet, so there is nothing to start."
