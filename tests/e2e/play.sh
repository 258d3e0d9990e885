#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Plays the real program in a private X server, as a player would: the picture,
# the name prompt, the settings dialog, a won and a lost game and the exit, and
# checks the files it leaves beside its executable byte for byte.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"

# Start-up wrote the settings file and made an empty log.
first_files() {
  e2e_expect_bytes "$E2E_DIR/$E2E_INI" "$E2E_DEFAULT_INI"
  [ -f "$E2E_DIR/$E2E_LOG" ] && [ ! -s "$E2E_DIR/$E2E_LOG" ] || e2e_fail "the history log was not created empty"
}
e2e_session "$E2E_DIR" "тЕСТЕР" "Тестер" first_files

# No temporary file was left behind.
e2e_only_files "$E2E_DIR" migunok "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
echo "e2e play: 1 passed, 0 failed"
