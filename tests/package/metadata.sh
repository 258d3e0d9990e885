#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The desktop entry and the AppStream file pass their validators with nothing
# to say: no error, no warning, no hint.
set -euo pipefail
desktop=$1 metainfo=$2
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (./test.sh installs it)"; exit 77; }
done

failed=0
out=$(desktop-file-validate "$desktop" 2>&1) || failed=1
if [ "$failed" -ne 0 ] || [ -n "$out" ]; then
  echo "FAIL: desktop-file-validate $desktop:"; echo "$out"; exit 1
fi
echo "desktop-file-validate: clean"

out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || failed=1
echo "$out"
if [ "$failed" -ne 0 ] || grep -E '^[EWI]: ' <<<"$out" >/dev/null; then
  echo "FAIL: appstreamcli validate --no-net $metainfo is not clean"; exit 1
fi

# The two name each other: the AppStream file launches this desktop entry.
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] || { echo "FAIL: launchable '$launchable' is not $(basename "$desktop")"; exit 1; }
echo "metadata: 1 passed, 0 failed"
