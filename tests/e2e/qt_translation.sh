#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Qt's own texts in Russian, under an English locale: the context menu Qt
# makes for the settings dialog's lane count edit (a right click), read
# through AT-SPI as a screen reader reads it (tests/e2e/qt_texts.py); the
# program's own texts beside it stay as they are.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"

e2e_start_named "$E2E_DIR" "Tester" "Tester" true env LANG=en_US.UTF-8 LANGUAGE=en_US:en LC_MESSAGES=en_US.UTF-8
pid=$E2E_PID
e2e_game "$pid"
xdotool key F5
dialog=$(e2e_window --pid "$pid" "$E2E_SETTINGS_TITLE" 5) || e2e_fail "F5 opened no settings dialog"
e2e_focus "$dialog"
# The probe listens first; then the menu opens, and Down is pressed until
# the focus has moved into it (before the menu is up, Down does nothing in
# the edit).
e2e_atspi qt_texts.py "$pid" $((20 * E2E_TIME_FACTOR)) >"$E2E_TMP/texts" 2>&1 &
probe=$!
E2E_PIDS+=("$probe")
e2e_until 10 grep -q '^listening' "$E2E_TMP/texts" || e2e_fail "the AT-SPI probe did not start: $(cat "$E2E_TMP/texts")"
xdotool mousemove --window "$dialog" "${E2E_SETTINGS_COUNT_AT[@]}" click 3
probe_done() { e2e_ended "$probe" || { xdotool key Down && false; }; }
e2e_until 10 probe_done || true
status=0
wait "$probe" || status=$?
e2e_forget "$probe"
grep -v '^listening' "$E2E_TMP/texts" || true
((status == 0)) || e2e_miss "Qt's context menu of the edit is not in Russian"
xdotool key Escape
e2e_focus "$dialog"
xdotool key Return
e2e_gone --pid "$pid" "$E2E_SETTINGS_TITLE" 5 || e2e_fail "Enter did not close the settings dialog"
e2e_expect_bytes "$ini" "$E2E_DEFAULT_INI"
e2e_close "$pid"
e2e_end "e2e qt translation"
