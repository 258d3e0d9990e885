#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. The build folder is
# the one ./test.sh uses, configured the same way, so neither undoes the other.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
BUILD_TARGET=migunok build_one build
exec "$root/build/src/app/migunok"
