#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs every fuzz target for a bounded time, starting from its seed corpus.
# A crash, a leak, a broken property or an input that takes over 10 s fails.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
build=$(readlink -f "$1")
seconds=${2:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The file targets write, flush and rename a file for every input, and on a
# disk every flush waits for it; in memory (a tmpfs, where a flush costs
# nothing) they try more than twice as many inputs in the same time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$here/../tests/sanitizers/lsan.supp:print_suppressions=0"
targets=(text_helpers line_list load_lines settings masked_text)
for target in "${targets[@]}"; do
  mkdir "$work/$target"
  # Paths are absolute: the file targets change the current directory.
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$target-" "$work/$target" "$here/corpus/$target" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "FAIL: fuzz_$target (input kept in $artifacts)"
    exit 1
  fi
  echo "fuzz_$target: $(grep -E '^Done [0-9]+ runs' "$work/log")"
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
