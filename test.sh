#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
build_one build
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
