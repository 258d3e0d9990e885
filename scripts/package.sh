#!/usr/bin/env bash
# Builds the Debian package: the game alone (no tests) for the /usr prefix in
# its own build folder, then `cpack -G DEB` there. Prints the package's path.
#
# scripts/package.sh [BUILD_DIR [cmake options...]]    BUILD_DIR: build-deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$root/build-deb}
shift || true
for tool in cmake cpack dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (packages cmake and dpkg-dev)" >&2; exit 1; }
done
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR:PATH=games \
  -DMIGUNOK_TESTS=OFF -DMIGUNOK_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
rm -f "$dir"/migunok_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/migunok_*.deb
