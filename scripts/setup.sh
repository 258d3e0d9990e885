#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages that are missing,
# then configures and builds into build/. Safe to run again; a second run with
# nothing changed takes seconds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(cmake g++ make qt6-base-dev libgtest-dev xvfb xdotool x11-utils fonts-dejavu-core
          clang libclang-rt-14-dev clang-format)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
# build_one DIR [cmake options...]; BUILD_TARGET=NAME builds that target only.
build_one() {
  local dir=$1; shift
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$root/$dir" -j"$jobs" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

# build_fuzz DIR: the libFuzzer targets only, with clang (the core library is
# instrumented for coverage; nothing else is built).
build_fuzz() {
  local dir=$1
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIGUNOK_FUZZ=ON -DMIGUNOK_TESTS=OFF -DMIGUNOK_BENCH=OFF >/dev/null
  cmake --build "$root/$dir" -j"$jobs" --target fuzz_targets
}
