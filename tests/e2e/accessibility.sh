#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What a screen reader hears of the game window and the name field: the program on its own
# private session bus, with Qt's AT-SPI bridge on as it is when a screen
# reader runs, read back through AT-SPI (pyatspi) from another process.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_accessibility_session "$0" "$@"
e2e_begin "$1"

name_field_empty() {
  e2e_atspi accessible_name_field.py "$E2E_PID" $((20 * E2E_TIME_FACTOR)) "" \
    || e2e_miss "the name field does not read as empty"
}
e2e_start_named "$E2E_DIR" "Tester" "Tester" name_field_empty
pid=$E2E_PID
# The names are read as soon as the window shows its welcome text; the
# deadline is only against a hang, stretched as every other one is.
e2e_atspi accessible_names.py "$pid" $((80 * E2E_TIME_FACTOR)) || e2e_miss "the names above are not what they should be"
e2e_close "$pid"
e2e_end "e2e accessibility"
