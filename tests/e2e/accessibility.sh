#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What a screen reader hears of the game window and the name field: the program on its own
# private session bus, with Qt's AT-SPI bridge on as it is when a screen
# reader runs, read back through AT-SPI (pyatspi) from another process.
set -euo pipefail
# Debian's python3-pyatspi belongs to Debian's own Python, whatever else is on the PATH.
python=/usr/bin/python3
if [ -z "${E2E_PRIVATE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null && "$python" -c 'import pyatspi' 2>/dev/null \
    && [ -x /usr/libexec/at-spi-bus-launcher ] \
    || { echo "SKIPPED: needs dbus-daemon, at-spi2-core and python3-pyatspi (./test.sh installs them)"; exit 77; }
  E2E_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"

# As a screen reader does on starting: the accessibility bus up and marked
# in use, so that the program's Qt connects to it at start.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null \
  || e2e_fail "no accessibility bus"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || e2e_fail "could not switch accessibility on"
# The empty name field reads as empty, not as the mask's eighteen blanks.
name_field_empty() {
  "$python" "$(dirname "${BASH_SOURCE[0]}")/accessible_name_field.py" "$E2E_PID" $((20 * E2E_TIME_FACTOR)) "" \
    || e2e_miss "the name field does not read as empty"
}
e2e_start_named "$E2E_DIR" "Tester" "Tester" name_field_empty
pid=$E2E_PID
# The names are read as soon as the window shows its welcome text; the
# deadline is only against a hang, stretched as every other one is.
"$python" "$(dirname "${BASH_SOURCE[0]}")/accessible_names.py" "$pid" $((80 * E2E_TIME_FACTOR)) || e2e_miss "the names above are not what they should be"
e2e_close "$pid"
e2e_end "e2e accessibility"
