#!/usr/bin/env bash
# Installs what building and playing need, builds the game and starts it. The
# build folder is the one ./test.sh uses, with the same build type, so neither
# rebuilds the other's work (here the tests are only left out of it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh" play
BUILD_TARGET=migunok build_one build
exec "$root/build/src/app/migunok"
