#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by run.sh, test.sh and bench.sh: installs the Debian packages that
# are missing, then configures and builds into build/. Safe to run again; a
# second run with nothing changed takes seconds. What apt-get prints goes to
# build/setup.log (the last lines are shown when it fails); VERBOSE=1 shows
# it on the terminal instead.
#
# source scripts/setup.sh play      what building and playing the game need
# source scripts/setup.sh package   that, and file for the Debian package
# source scripts/setup.sh test      that, and every tool the tests use
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
setup_for=${1:-test}

# Building and playing; qt6-wayland lets the game run as a Wayland client,
# the windows are laid out with DejaVu Sans, and qt6-translations-l10n
# holds Qt's own texts in Russian. dpkg-dev gives Debian's build flags
# (below), which every script compiles the game with. ccache:
# every build folder is compiled through the compiler cache, whichever
# script configured it first, so that the others (the package's own build
# among them) take its objects.
# libxcb1-dev: the picture's window type on X11 is set through XCB.
# libsqlite3-dev: the results database is kept with the SQLite C library;
# qt6-charts-dev: the results window's charts (its CMake files ask for Qt's
# OpenGL ones, libqt6opengl6-dev, which it does not pull in). The
# rest build what a window tells KWin on Wayland: KDE's plasma-shell protocol,
# bound through Qt's Wayland client library and its platform interface.
packages=(cmake g++ ninja-build qt6-base-dev libsqlite3-dev qt6-charts-dev libqt6opengl6-dev qt6-wayland
          fonts-dejavu-core qt6-translations-l10n dpkg-dev ccache libxcb1-dev qt6-wayland-dev qt6-wayland-dev-tools
          qt6-base-private-dev plasma-wayland-protocols)
case $setup_for in
  play) ;;
  # file: CPack's Debian generator asks it about every file it packs.
  package) packages+=(file) ;;
  test)
    # git lists the files whose layout and licence headers are checked (a
    # copy that was not cloned has none); reuse and lintian check the licence
    # headers and the package; at-spi2-core,
    # python3-pyatspi and dbus-daemon let a test read what a screen reader hears;
    # strace: the benchmark makes every disk flush slow with it. bindfs and fuse3: a
    # FUSE file system with no rename flags for the store; libfuse3-dev builds a
    # FUSE pass-through of the tests' own that opens new files write-only. python3-xlib:
    # a test clicks the instant a lane goes dark. mutter and kwin-wayland (with
    # its Breeze title bars), each with xwayland, run GNOME's and KDE's
    # compositors, and python3-dbus and gdbus (libglib2.0-bin) talk to them;
    # python3-gi runs the stand-in notification service's main loop;
    # libwayland-dev builds the client that types into KWin.
    packages+=(git file libgtest-dev xvfb xdotool x11-utils python3-xlib clang libclang-rt-14-dev clang-format
               desktop-file-utils appstream librsvg2-bin reuse lintian
               openbox xcompmgr weston imagemagick x11-apps libx11-dev libxdamage-dev libxtst-dev
               at-spi2-core python3-pyatspi dbus-daemon strace bindfs fuse3 libfuse3-dev
               mutter kwin-wayland kwin-style-breeze xwayland libwayland-dev python3-dbus python3-gi libglib2.0-bin)
    ;;
  *)
    echo "scripts/setup.sh: unknown set '$setup_for' (play, package or test)" >&2
    exit 2
    ;;
esac

# What the set-up runs is kept here rather than on the terminal, each run's
# alone.
setup_log=$root/build/setup.log
setup_log_begun=false
# quietly WHAT COMMAND...: runs COMMAND with its output added to the set-up's
# log (shown as it comes with VERBOSE=1); when it fails, says that WHAT
# failed and shows the log's end.
quietly() {
  local what=$1
  shift
  if [ "${VERBOSE:-0}" = 1 ]; then
    "$@"
    return
  fi
  if ! $setup_log_begun; then
    mkdir -p "${setup_log%/*}"
    : >"$setup_log"
    setup_log_begun=true
  fi
  local status=0
  "$@" >>"$setup_log" 2>&1 || status=$?
  if ((status)); then
    echo "${0##*/}: $what failed (status $status). The last lines of $setup_log:" >&2
    tail -n 25 "$setup_log" >&2
  fi
  return $status
}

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
  echo "Installing the missing Debian packages: ${missing[*]} (log: $setup_log)"
  export DEBIAN_FRONTEND=noninteractive
  quietly "updating the package lists" $sudo apt-get update -qq
  quietly "installing the packages" $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
# QtTest's folder definitions are undefined again on the tests' command
# lines (tests/support/CMakeLists.txt), so their paths change nothing either.
export CCACHE_IGNOREOPTIONS='-ffile-prefix-map=* -DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*'
# The tests and benchmarks are built with the test tools only. Without them,
# a new build folder is configured without the tests; one that ./test.sh
# configured keeps them, and the game is built there as ./test.sh built it.
if [ "$setup_for" = test ]; then
  set_options=(-DBUILD_TESTING=ON -DMIGUNOK_BENCH=ON)
  new_folder_options=()
else
  set_options=()
  new_folder_options=(-DBUILD_TESTING=OFF -DMIGUNOK_BENCH=OFF)
fi

# first_configure_options DIR: the options a build folder takes when these
# scripts first configure it (its cache has no BUILD_TESTING yet): those
# above, and the compiler cache where ccache is installed, so that another
# folder or clone takes its objects from there. A folder keeps them after
# that: turning the cache on later would compile everything once more.
first_configure_options() {
  first_options=()
  grep -qs '^BUILD_TESTING:' "$1/CMakeCache.txt" && return
  first_options=("${new_folder_options[@]}")
  if command -v ccache >/dev/null 2>&1; then
    first_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache)")
  fi
}

# The flags Debian builds its packages with, every hardening feature on:
# fortified functions, the stack protector, a read-only relocation table bound
# at start (-z relro -z now); the compiler makes a position-independent
# executable by default. The source folder's path is cut out of the debugging
# data. scripts/package.sh builds the package with them; ./run.sh and the
# tests' build take them too, so that the tests run the program as it is
# packaged, ./run.sh and ./test.sh compile the same game into build/, and
# the package's build finds every object of the game in the compiler cache.
debian_flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
hardened_options=(-DCMAKE_CXX_FLAGS="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS)"
                  -DCMAKE_EXE_LINKER_FLAGS="$(debian_flags LDFLAGS)")

# New build folders use Ninja: with nothing to do it finishes in a fraction of
# a second, where make spent seconds on each build folder's automoc and
# dependency checks. A folder configured before keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

# build_one DIR [cmake options...]; BUILD_TARGET=NAME builds that target only.
build_one() {
  local dir=$1; shift
  first_configure_options "$root/$dir"
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${set_options[@]}" "${first_options[@]}" \
    "$@" >/dev/null || return
  cmake --build "$root/$dir" -j"$jobs" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

# build_fuzz DIR: the libFuzzer targets only, with clang (the core library is
# instrumented for coverage; nothing else is built).
build_fuzz() {
  local dir=$1
  first_configure_options "$root/$dir"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${first_options[@]}" \
    -DMIGUNOK_FUZZ=ON -DBUILD_TESTING=OFF -DMIGUNOK_BENCH=OFF >/dev/null || return
  cmake --build "$root/$dir" -j"$jobs" --target fuzz_targets
}
