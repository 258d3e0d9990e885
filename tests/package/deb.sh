#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package with scripts/package.sh and checks what a Debian
# machine reads from it: its fields, that every file a desktop needs is in it
# where its metadata says, and that apt can install it from here.
set -euo pipefail
src=$1 dir=$2 id=$3; shift 3
fail() { echo "FAIL: $*"; exit 1; }
command -v dpkg-shlibdeps >/dev/null || { echo "SKIPPED: dpkg-shlibdeps is not installed (dpkg-dev; ./test.sh installs it)"; exit 77; }

deb=$("$src/scripts/package.sh" "$dir" "$@")
[ -f "$deb" ] || fail "no package was made"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg-deb -f "$deb" Package Version Architecture Section Priority Depends Maintainer
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = migunok ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
# Depends: the shared libraries from dpkg-shlibdeps, with versions, and the
# three packages the program loads at run time.
depends=$(field Depends)
for want in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 qt6-wayland fonts-dejavu-core \
  qt6-translations-l10n; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -xF "$want" >/dev/null || fail "Depends lacks $want: $depends"
done
tr ',' '\n' <<<"$depends" | grep -E 'libqt6core6 \(>= 6\.' >/dev/null || fail "Depends has no version for libqt6core6: $depends"
# And exactly the packages README's Installing section says it names.
said=$(tr '\n' ' ' <"$src/README.md" | grep -o 'Its `Depends` comes from the binary[^;]*loads at run time' \
  | grep -o '`[^`]*`' | tr -d '`' | grep -vxE 'Depends|dpkg-shlibdeps' | sort || true)
named=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sort)
[ -n "$said" ] || fail "README's Installing section lists no Depends"
[ "$said" = "$named" ] || fail "README says Depends is $(echo $said), the package has $(echo $named)"

# The short description is the README's.
summary=$(field Description | sed -n 1p)  # sed reads it all: no SIGPIPE under pipefail
grep -qxF "$summary" "$src/README.md" || fail "the README has no line '$summary'"

listing=$(dpkg-deb -c "$deb")
has() {
  awk -v p="./$1" '$NF == p { found = 1 } END { exit !found }' <<<"$listing" || fail "the package lacks /$1"
}
has usr/games/migunok
has "usr/share/applications/$id.desktop"
has "usr/share/metainfo/$id.metainfo.xml"
has "usr/share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 32 48 64 128 256; do has "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
has usr/share/man/man6/migunok.6.gz
has usr/share/doc/migunok/copyright
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"
awk '$NF == "./usr/games/migunok" { exit $1 != "-rwxr-xr-x" }' <<<"$listing" || fail "the executable's mode is wrong"

# The menu entry starts the packaged executable.
exec_line=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$id.desktop" | sed -n 's/^Exec=//p')
[ "$exec_line" = /usr/games/migunok ] || fail "the desktop entry runs '$exec_line'"

# apt resolves every dependency (a simulation: nothing is installed).
if out=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1); then
  grep -E '^Inst migunok ' <<<"$out" || fail "apt would not install it: $out"
else
  fail "apt cannot install it: $out"
fi
# Debian's own checks, informational and pedantic notes included, find nothing.
if command -v lintian >/dev/null; then
  # As root lintian warns that it should not be; that says nothing of the package.
  report=$(lintian -EI --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$report" ] || fail "lintian reports:
$report"
else
  echo "SKIPPED: lintian is not installed (./test.sh installs it)"
  exit 77
fi
echo "deb: 1 passed, 0 failed"
