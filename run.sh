#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what building and playing need, builds the game and starts it. The
# build folder is the one ./test.sh uses, and the game is compiled with the
# same flags, so neither rebuilds the other's work: here only the game is
# built, and in a folder ./test.sh configured, it is the game the tests ran.
# What the build prints goes to the set-up's log, shown when it fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh" play
echo "Building the game in $root/build (log: $setup_log)"
BUILD_TARGET=migunok quietly "building the game" build_one build "${hardened_options[@]}"
# Without a desktop to show it on, Qt ends in an abort whose advice
# (reinstalling) does not help; say what does. Only local sockets are checked:
# a display over the network (ssh -X) is left for Qt to reach.
desktop_reachable() {
  if [ -n "${QT_QPA_PLATFORM:-}" ]; then return 0; fi
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    case $WAYLAND_DISPLAY in
      /*) [ -S "$WAYLAND_DISPLAY" ] && return 0 ;;
      *) [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ] && return 0 ;;
    esac
  fi
  case ${DISPLAY:-} in
    "") return 1 ;;
    :*) local number=${DISPLAY#:}; [ -S "/tmp/.X11-unix/X${number%%.*}" ] ;;
    *) return 0 ;;
  esac
}
if ! desktop_reachable; then
  echo "run.sh: the game is built ($root/build/src/app/migunok), but no desktop is reachable to show it on" >&2
  echo "(DISPLAY='${DISPLAY:-}', WAYLAND_DISPLAY='${WAYLAND_DISPLAY:-}')." >&2
  echo "Run ./run.sh from a terminal in your desktop session, or over SSH with X forwarding (ssh -X)." >&2
  exit 1
fi
exec "$root/build/src/app/migunok"
