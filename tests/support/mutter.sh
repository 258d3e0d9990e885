# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# GNOME's compositor for the end-to-end scripts, sourced after e2e.sh: mutter
# as a headless display server with one virtual monitor and XWayland, in a
# D-Bus session of its own, as a GNOME session runs it.

# e2e_start_mutter: mutter with a 1280x1024 monitor. Exports WAYLAND_DISPLAY
# and a private XDG_RUNTIME_DIR, DISPLAY and XAUTHORITY for its XWayland,
# DBUS_SESSION_BUS_ADDRESS for its session bus and XDG_CURRENT_DESKTOP=GNOME;
# starts the remote-desktop input of e2e_mutter_input. Exits with ctest's
# skip code where mutter cannot start in this machine.
e2e_start_mutter() {
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime" WAYLAND_DISPLAY=migunok-mutter XDG_CURRENT_DESKTOP=GNOME
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local facts="$E2E_TMP/mutter.env"
  command -v mutter >/dev/null || e2e_skip "mutter is not installed"
  # Its own process group, so that the cleanup ends the bus, mutter and
  # XWayland together. mutter starts the command once XWayland is up, with
  # the display it made; the command tells the script.
  setsid dbus-run-session -- env -u DISPLAY -u XAUTHORITY \
    mutter --headless --virtual-monitor 1280x1024 --wayland --wayland-display="$WAYLAND_DISPLAY" -- \
    sh -c 'printf "%s\n" "$DISPLAY" "$XAUTHORITY" "$DBUS_SESSION_BUS_ADDRESS" >"$0.part" && mv "$0.part" "$0" && exec sleep 100000' \
    "$facts" >"$E2E_TMP/mutter.log" 2>&1 &
  E2E_PIDS+=("-$!")
  e2e_until 30 test -s "$facts" || {
    grep -q 'Failed to\|cannot' "$E2E_TMP/mutter.log" && e2e_skip "mutter cannot start here: $(tail -n 5 "$E2E_TMP/mutter.log")"
    e2e_fail "mutter did not start: $(tail -n 20 "$E2E_TMP/mutter.log")"
  }
  { read -r DISPLAY; read -r XAUTHORITY; read -r DBUS_SESSION_BUS_ADDRESS; } <"$facts"
  export DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS
  e2e_until 10 e2e_wm_ready || e2e_fail "mutter does not manage its XWayland: $(tail -n 20 "$E2E_TMP/mutter.log")"

  E2E_MUTTER_COMMANDS="$E2E_TMP/mutter-commands" E2E_MUTTER_DONE="$E2E_TMP/mutter-done"
  mkfifo "$E2E_MUTTER_COMMANDS"
  : >"$E2E_MUTTER_DONE"
  /usr/bin/python3 -B "$E2E_SUPPORT/mutter_input.py" "$E2E_MUTTER_COMMANDS" "$E2E_MUTTER_DONE" >"$E2E_TMP/mutter-input.out" &
  E2E_PIDS+=("$!")
  e2e_until 10 grep -q ready "$E2E_TMP/mutter-input.out" || e2e_fail "mutter took no remote-desktop input"
}

# e2e_mutter_input ACTION...: keys and clicks through mutter (see
# mutter_input.py), back once they are sent.
e2e_mutter_input() {
  local sent
  sent=$(e2e_line_count "$E2E_MUTTER_DONE")
  { printf '%q ' "$@" && echo; } >"$E2E_MUTTER_COMMANDS"
  e2e_until 10 e2e_has_lines "$E2E_MUTTER_DONE" $((sent + 1)) || e2e_fail "mutter's input did not take: $*"
}

# e2e_mutter_warnings: what mutter said of the program's windows (it also
# warns that no GNOME session takes its environment, which is this harness's).
e2e_mutter_warnings() { grep -a 'Window manager warning' "$E2E_TMP/mutter.log" | grep -av 'for gnome-session' || true; }
