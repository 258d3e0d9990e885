#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# An installed copy, played by an unprivileged user: the build installed into a
# folder owned by root, the program started from there, by the menu entry's
# Exec line, as nobody with a private home. Its two files must land in that
# user's data folder byte for byte, nothing in the installed tree may change,
# and a second start must read the saved settings back. Then root starts it
# from the install folder: root's files go to root's own data folder too.
set -euo pipefail
build=$1 id=$2
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIPPED: needs root and setpriv, to install as root and play as another user"
  exit 77
fi
e2e_begin "$build/src/app/migunok"
chmod 755 "$E2E_TMP" # the player's home and the installed tree are inside it

stage="$E2E_TMP/root"
DESTDIR="$stage" cmake --install "$build" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
exec_line=$(sed -n 's/^Exec=//p' "$stage$prefix/share/applications/$id.desktop")
exe="$stage$exec_line"
[ -n "$exec_line" ] && [ -x "$exe" ] || e2e_fail "the menu entry's Exec line '$exec_line' is not an installed program"
[ "$(stat -c %U "$(dirname "$exe")")" = root ] || e2e_fail "the installed folder is not root's"
installed_tree() { (cd "$stage" && find . -printf '%M %U:%G %s %p\n' | sort && find . -type f -exec md5sum {} + | sort); }
tree_before=$(installed_tree)

home="$E2E_TMP/home"
mkdir -m 700 "$home"
chown 65534:65534 "$home"
data="$home/.local/share/migunok"
ini="$data/$E2E_INI"
log="$data/$E2E_LOG"
as_player=(env -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR= setpriv --reuid=65534 --regid=65534 --clear-groups --)

# Start-up wrote the settings file, made an empty log, and made the data
# folder and the folders above it the player's own.
first_files() {
  e2e_expect_bytes "$ini" "$E2E_DEFAULT_INI"
  [ -f "$log" ] && [ ! -s "$log" ] || e2e_fail "the history log was not created empty in $data"
  for folder in "$home/.local" "$home/.local/share" "$data"; do
    [ "$(stat -c '%a %u' "$folder")" = "700 65534" ] || e2e_fail "$folder is $(stat -c '%a %u' "$folder")"
  done
}
CASE="first start"
e2e_session --files "$data" "$(dirname "$exe")" tester Tester first_files "${as_player[@]}"
e2e_only_files "$data" "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
[ "$(installed_tree)" = "$tree_before" ] || e2e_fail "the installed tree changed: $(diff <(echo "$tree_before") <(installed_tree) || true)"

# Three lanes won with three clicks: the saved lane count was read back (with
# the default four, the third click leaves the game running).
CASE="second start"
lines_before=$(e2e_line_count "$log")
e2e_start "$(dirname "$exe")" "${as_player[@]}"
e2e_expect_bytes "$ini" "$(e2e_settings_text 3 500)"
pid=$E2E_PID
e2e_name "$pid" "$E2E_PROMPT" tester
e2e_win "$pid" 3
e2e_expect_won_log "$log" Tester "$lines_before"
e2e_close "$pid"
e2e_only_files "$data" "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
[ "$(installed_tree)" = "$tree_before" ] || e2e_fail "the installed tree changed: $(diff <(echo "$tree_before") <(installed_tree) || true)"

# Root, who could write the install folder, started from inside it: the
# program must still take root's own data folder, write nothing beside
# itself and not read a settings file someone left there. The program knows
# its install folder by the prefix it was built for, so the staged folder is
# put there in a mount namespace of the program's own (the real one is not
# touched).
CASE="root from the install folder"
bindir=$(dirname "$exec_line")
if [ ! -d "$bindir" ] || ! unshare --mount true 2>/dev/null; then
  echo "SKIPPED: $CASE: no mount namespace here, or no $bindir to mount the staged folder on"
  exit 77
fi
e2e_write "$(dirname "$exe")/$E2E_INI" 'count=7\r\ninterval=300\r\n'
tree_before=$(installed_tree)
root_home="$E2E_TMP/root-home"
mkdir -m 700 "$root_home"
root_data="$root_home/.local/share/migunok"
as_root=(env -u XDG_DATA_HOME HOME="$root_home"
         unshare --mount sh -c 'mount --bind "$0" "$1" && cd "$1" && exec "$2"' "$stage$bindir" "$bindir")
root_files() { e2e_expect_bytes "$root_data/$E2E_INI" "$E2E_DEFAULT_INI"; }
e2e_start_named --files "$root_data" "$bindir" tester Tester root_files "${as_root[@]}"
pid=$E2E_PID
# Four lanes, the defaults: with the seven of the file beside it, the game would go on.
e2e_win "$pid" 4
e2e_expect_won_log "$root_data/$E2E_LOG" Tester 0
e2e_close "$pid"
e2e_expect_bytes "$root_data/$E2E_INI" "$E2E_DEFAULT_INI"
e2e_only_files "$root_data" "$E2E_INI" "$E2E_LOG" "$E2E_RESULTS"
[ "$(installed_tree)" = "$tree_before" ] || e2e_fail "the installed tree changed: $(diff <(echo "$tree_before") <(installed_tree) || true)"
echo "installed copy: 1 passed, 0 failed"
