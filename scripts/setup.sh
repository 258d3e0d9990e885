#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by run.sh, test.sh and bench.sh: installs the Debian packages that
# are missing, then configures and builds into build/. Safe to run again; a
# second run with nothing changed takes seconds.
#
# source scripts/setup.sh play      what building and playing the game need
# source scripts/setup.sh package   that, and dpkg-dev for the Debian package
# source scripts/setup.sh test      that, and every tool the tests use
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
setup_for=${1:-test}

# Building and playing; qt6-wayland lets the game run as a Wayland client,
# and the windows are laid out with DejaVu Sans.
packages=(cmake g++ ninja-build qt6-base-dev qt6-wayland fonts-dejavu-core)
case $setup_for in
  play) ;;
  package) packages+=(dpkg-dev) ;;
  test)
    # file: CPack's Debian generator asks it about every file it packs.
    # reuse and lintian check the licence headers and the package; at-spi2-core,
    # python3-pyatspi and dbus-daemon let a test read what a screen reader hears;
    # strace: the benchmark makes every disk flush slow with it. bindfs and fuse3: a
    # FUSE file system with no rename flags for the store. python3-xlib:
    # a test clicks the instant a lane goes dark.
    packages+=(dpkg-dev file ccache libgtest-dev xvfb xdotool x11-utils python3-xlib clang libclang-rt-14-dev clang-format
               desktop-file-utils appstream librsvg2-bin reuse lintian
               openbox xcompmgr weston imagemagick x11-apps libx11-dev libxdamage-dev libxtst-dev
               at-spi2-core python3-pyatspi dbus-daemon strace bindfs fuse3)
    ;;
  *)
    echo "scripts/setup.sh: unknown set '$setup_for' (play, package or test)" >&2
    exit 2
    ;;
esac

# One dpkg-query for all of them: a second run costs a few milliseconds.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '$NF == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "scripts/setup.sh: these Debian packages are missing, and installing them needs root;" >&2
      echo "there is no sudo here. As root, run:" >&2
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      echo "then run this command again." >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
# Paths below the clone are hashed relative to it, so another clone or
# worktree reuses what this one compiled.
export CCACHE_BASEDIR=$root
# The builds carry debug information (RelWithDebInfo), for which ccache would
# also hash the folder the compiler runs in: no other clone could then hit.
export CCACHE_NOHASHDIR=true
# The tests' precompiled header: ccache caches what includes it only when told
# that the header's macros and time stamps may be trusted.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Debian's flags (below) map the clone's path to "." in what the compiler
# writes, so an object is the same whatever folder it was built in; hashing
# the option's path would only keep another clone from reusing it.
export CCACHE_IGNOREOPTIONS='-ffile-prefix-map=*'
# Without the test tools the tests and benchmarks are not configured at all.
if [ "$setup_for" = test ]; then
  set_options=(-DMIGUNOK_TESTS=ON -DMIGUNOK_BENCH=ON)
else
  set_options=(-DMIGUNOK_TESTS=OFF -DMIGUNOK_BENCH=OFF)
fi

# The flags Debian builds its packages with, every hardening feature on:
# fortified functions, the stack protector, a read-only relocation table bound
# at start (-z relro -z now); the compiler makes a position-independent
# executable by default. The source folder's path is cut out of the debugging
# data. scripts/package.sh builds the package with them; the tests' build
# takes them too, so that the tests run the program as it is packaged and the
# package's build finds every object of the game in the compiler cache.
hardened_options=()
if [ "$setup_for" != play ]; then
  debian_flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
  hardened_options=(-DCMAKE_CXX_FLAGS="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS)"
                    -DCMAKE_EXE_LINKER_FLAGS="$(debian_flags LDFLAGS)")
fi

# New build folders use Ninja: with nothing to do it finishes in a fraction of
# a second, where make spent seconds on each build folder's automoc and
# dependency checks. A folder configured before keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

# build_one DIR [cmake options...]; BUILD_TARGET=NAME builds that target only.
build_one() {
  local dir=$1; shift
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${set_options[@]}" "$@" >/dev/null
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
