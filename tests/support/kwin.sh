# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# KWin for the end-to-end scripts, sourced after e2e.sh: KWin's own virtual
# screen (no X server of the harness), its Xwayland, a private session bus,
# the window facts KWin itself holds (read with a script loaded through its
# scripting D-Bus interface) and keys and clicks for its native Wayland
# clients (its fake input protocol, tests/support/kwin_input.c).

E2E_KWIN_SIZE=(1280 1024)

# e2e_skip REASON: the test cannot run on this machine (ctest's skip code).
e2e_skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

e2e_kwin_ready() {
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && [ -s "$E2E_TMP/xdisplay" ] \
    && gdbus introspect --session -d org.kde.KWin -o /Scripting >/dev/null 2>&1
}

# Up, or ended without coming up.
e2e_kwin_settled() { e2e_kwin_ready || e2e_ended "$E2E_KWIN_PID"; }

# e2e_start_kwin [--opengl]: kwin_wayland on a virtual 1280x1024 screen with
# Xwayland, on a session bus of its own, animations off. Exports
# WAYLAND_DISPLAY, a private 0700 XDG_RUNTIME_DIR, DISPLAY (its Xwayland) and
# DBUS_SESSION_BUS_ADDRESS; its log in E2E_KWIN_LOG. It composites with
# QPainter, which costs the least; --opengl (Mesa's software renderer) where
# the test takes screenshots, which KWin offers only there. Where KWin cannot
# start on this machine the script is skipped, saying why.
e2e_start_kwin() {
  local installed compose=Q
  [ "${1:-}" != --opengl ] || compose=O2
  installed=$(command -v kwin_wayland) || e2e_skip "kwin_wayland is not installed"
  # The installed binary carries a file capability (CAP_SYS_RESOURCE) that a
  # container refuses to execute; a copy has none.
  cp "$installed" "$E2E_TMP/kwin_wayland"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime" WAYLAND_DISPLAY=migunok-kwin
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
  mkdir -p "$XDG_CONFIG_HOME"
  # Windows open, close and move at once: what the test reads is the
  # program's doing, not an animation's.
  printf '[KDE]\nAnimationDurationFactor=0\n' >"$XDG_CONFIG_HOME/kdeglobals"

  dbus-daemon --session --nofork --nopidfile --print-address=9 9>"$E2E_TMP/bus" >/dev/null 2>&1 &
  E2E_PIDS+=("$!")
  e2e_until 5 test -s "$E2E_TMP/bus" || e2e_fail "dbus-daemon did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
  export DBUS_SESSION_BUS_ADDRESS

  # Its first client says which display its Xwayland took (KWin splits the
  # command at spaces itself: one file, no arguments).
  printf '#!/bin/sh\necho "$DISPLAY" >"%s"\n' "$E2E_TMP/xdisplay" >"$E2E_TMP/say-display"
  chmod +x "$E2E_TMP/say-display"
  E2E_KWIN_LOG="$E2E_TMP/kwin.log"
  # Without the permission checks, which want a whole Plasma session: the
  # fake input and the screenshots are the test's own.
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=$compose \
    "$E2E_TMP/kwin_wayland" --virtual \
    --width "${E2E_KWIN_SIZE[0]}" --height "${E2E_KWIN_SIZE[1]}" --xwayland --socket "$WAYLAND_DISPLAY" \
    -- "$E2E_TMP/say-display" >"$E2E_KWIN_LOG" 2>&1 &
  E2E_KWIN_PID=$!
  E2E_PIDS+=("$E2E_KWIN_PID")
  e2e_until 20 e2e_kwin_settled || e2e_fail "KWin did not come up: $(tail -n 20 "$E2E_KWIN_LOG")"
  e2e_kwin_ready || e2e_skip "KWin cannot run on this machine: $(tail -n 20 "$E2E_KWIN_LOG")"
  DISPLAY=$(head -n1 "$E2E_TMP/xdisplay")
  export DISPLAY
  echo "KWin $("$E2E_TMP/kwin_wayland" --version 2>/dev/null | awk '{ print $2 }') on $WAYLAND_DISPLAY, its Xwayland on $DISPLAY"
}

# e2e_kwin_script CODE: runs the JavaScript CODE in KWin (its scripting D-Bus
# interface) and prints what it passed to out(TEXT), a line each. KWin
# writes what a script prints to its log, prefixed "js: "; each run marks
# its lines with a token of its own.
e2e_kwin_script() {
  local token="q${BASHPID}_${EPOCHREALTIME//[!0-9]/}" script
  script="$E2E_TMP/$token.js"
  printf 'const out = (text) => print("%s " + text);\n%s\nprint("%s end");\n' "$token" "$1" "$token" >"$script"
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript "$script" "$token" >/dev/null \
    && gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null \
    || e2e_fail "KWin took no script"
  e2e_until 5 grep -q "^js: $token end" "$E2E_KWIN_LOG" || e2e_fail "KWin did not run its script: $(tail -n 5 "$E2E_KWIN_LOG")"
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "$token" >/dev/null
  rm -f "$script"
  sed -n "s/^js: $token //p" "$E2E_KWIN_LOG" | grep -v '^end$' || true
}

# e2e_kwin_windows: one line for each window KWin manages, its facts
# tab-separated: pid, frame x, y, width, height, the surface's width and
# height, active, skipTaskbar, skipSwitcher, noBorder, opacity, caption
# (last: it may hold spaces).
e2e_kwin_windows() {
  e2e_kwin_script '
for (const w of workspace.clientList()) {
  const f = w.frameGeometry, b = w.bufferGeometry;
  out([w.pid, f.x, f.y, f.width, f.height, b.width, b.height, w.active, w.skipTaskbar, w.skipSwitcher,
       w.noBorder, w.opacity, w.caption].join("\t"));
}'
}

# e2e_kwin_move PID CAPTION X Y: KWin moves the process's window of that
# caption (not the picture) to X,Y, as a player's drag would.
e2e_kwin_move() {
  e2e_kwin_script "
for (const w of workspace.clientList()) {
  const f = w.frameGeometry;
  if (w.pid == $1 && w.caption == \"$2\" && !(f.width == 400 && f.height == 300 && w.noBorder))
    w.frameGeometry = {x: $3, y: $4, width: f.width, height: f.height};
}" >/dev/null
}

# The picture: a window of 400x300 with nothing drawn around it.
E2E_KWIN_IS_PICTURE='$4 == 400 && $5 == 300 && $6 == 400 && $7 == 300'

# e2e_kwin_window PID CAPTION: the facts of the process's window of that
# caption (as e2e_kwin_windows prints them), the picture left out; false
# when there is none.
e2e_kwin_window() {
  e2e_kwin_windows | awk -F '\t' -v pid="$1" -v caption="$2" \
    "\$1 == pid && \$NF == caption && !($E2E_KWIN_IS_PICTURE) { print; found = 1; exit } END { exit !found }"
}

# e2e_kwin_picture PID: the facts of the process's picture.
e2e_kwin_picture() {
  e2e_kwin_windows | awk -F '\t' -v pid="$1" \
    "\$1 == pid && $E2E_KWIN_IS_PICTURE { print; found = 1; exit } END { exit !found }"
}

# e2e_kwin_fact FACTS NAME: one fact of a line of e2e_kwin_windows, by name.
e2e_kwin_fact() {
  local names=(pid x y width height surfaceWidth surfaceHeight active skipTaskbar skipSwitcher noBorder opacity caption) i
  for i in "${!names[@]}"; do
    [ "${names[$i]}" != "$2" ] || { cut -f $((i + 1)) <<<"$1"; return 0; }
  done
  e2e_fail "no window fact $2"
}

# e2e_kwin_inside INNER OUTER: the frame of one window lies within the
# other's (as e2e_kwin_windows prints them).
e2e_kwin_inside() {
  local ix iy iw ih ox oy ow oh
  IFS=$'\t' read -r _ ix iy iw ih _ <<<"$1"
  IFS=$'\t' read -r _ ox oy ow oh _ <<<"$2"
  ((ix >= ox && iy >= oy && ix + iw <= ox + ow && iy + ih <= oy + oh))
}

# e2e_kwin_fade_levels PID X Y BACKGROUND_X BACKGROUND_Y: as
# e2e_fade_levels, for the picture standing at X,Y of KWin's screen, the
# bare desktop read at the other point, through KWin's screenshots
# (ScreenShot2; --opengl only); see kwin_fade_levels.py.
e2e_kwin_fade_levels() { /usr/bin/python3 -B "$E2E_SUPPORT/kwin_fade_levels.py" "$@"; }
