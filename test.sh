#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, checks the C++ files' formatting, builds and runs
# every test (warnings in the tests are errors): the normal build, then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# few seconds of every fuzz target.
set -euo pipefail

# How long each stage took, printed at the end, whether it passed or not.
# Stages that ran beside another one are marked so; their times overlap.
stage_names=()
stage_seconds=()
stage_start=$SECONDS
stage() {
  stage_names+=("$1")
  stage_seconds+=($((SECONDS - stage_start)))
  stage_start=$SECONDS
}
print_stages() {
  local i
  echo "test.sh: stage times"
  for i in "${!stage_names[@]}"; do printf '  %-44s %4d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"; done
  printf '  %-44s %4d s\n' "total" "$SECONDS"
}
# The builds and runs started in the background, each in a process group of
# its own, are stopped with the script.
background=()
logs=$(mktemp -d)
finish() {
  local pid
  for pid in "${background[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  # The background stages' times, in the order they ended.
  if [ -f "$logs/times" ]; then
    while read -r seconds name; do
      stage_names+=("$name")
      stage_seconds+=("$seconds")
    done <"$logs/times"
  fi
  rm -rf "$logs"
  print_stages
}
trap finish EXIT
# in_background NAME COMMAND...: runs COMMAND in a process group of its own,
# its output kept in $logs/NAME.
in_background() {
  local name=$1
  shift
  set -m
  "$@" >"$logs/$name" 2>&1 &
  set +m
  background+=($!)
}
# wait_background NAME...: waits for each, shows its output and stops the
# script when one failed.
wait_background() {
  local i status=0 failed=()
  for i in "${!background[@]}"; do
    wait "${background[$i]}" || { status=$?; failed+=("${1:-}"); }
    cat "$logs/$1"
    shift
  done
  background=()
  if ((status)); then
    echo "test.sh: failed beside the tests: ${failed[*]}" >&2
    exit "$status"
  fi
}
# timed NAME COMMAND...: runs COMMAND and notes its time as the stage NAME.
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "$((SECONDS - start)) $name" >>"$logs/times"
  return $status
}
# warning_free NAME COMMAND...: runs COMMAND (a build), its output shown as it
# comes; fails when it fails, or when the compiler warned. Only the tests
# are built with -Werror (the game builds the same for a player, whose newer
# compiler may warn of more), so the warnings in the game's own code are
# caught here. The compiler cache shows a cached object's warnings again.
warning_free() {
  local name=$1 status=0
  shift
  "$@" 2>&1 | tee "$logs/$name.out" || status=$?
  ((status == 0)) || return $status
  if grep -a 'warning:' "$logs/$name.out" >&2; then
    echo "test.sh: the $name printed the compiler's warnings above" >&2
    return 1
  fi
}
# niced COMMAND...: runs COMMAND at a lower priority.
niced() {
  (
    renice -n 10 -p "$BASHPID" >/dev/null
    "$@"
  )
}

source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh" test
stage "set-up"

# Every tracked C++ file as the repository's .clang-format lays it out.
mapfile -t sources < <(git -C "$root" ls-files '*.cpp' '*.h')
if ((${#sources[@]} == 0)); then
  echo "test.sh: no C++ files found to check (is $root a git clone?)" >&2
  exit 1
fi
if ! (cd "$root" && clang-format --dry-run -Werror "${sources[@]}"); then
  echo "test.sh: the files above are not formatted; run: clang-format -i <file>" >&2
  exit 1
fi

stage "format check"

# Every file says who holds its copyright and under which licence (REUSE).
if ! reuse_out=$(cd "$root" && reuse lint 2>&1); then
  echo "$reuse_out" >&2
  echo "test.sh: files without a licence header; run: scripts/add-license-headers.sh" >&2
  exit 1
fi

stage "licence check"

# Four job slots a core: a computing test takes four (PROCESSORS in
# tests/CMakeLists.txt), an end-to-end test, which mostly waits, two.
slots=$((4 * jobs))

# The sanitizer build starts with the normal one, at a lower priority: it
# takes what the normal build leaves of the cores (while one file holds up
# the others) and then what the normal tests leave, most of which wait on
# their program's timers. Its tests start as soon as it is done: beside the
# normal tests where nothing had to be compiled, after them where it all had
# to be. The fuzz targets are built and run beside the sanitizer tests.
#
# Any report stops the test that made it; the suppressions file names the
# only leaks let through and why. Every test that runs code of ours the
# others do not: the C++ tests, the real program on hostile folders, names
# and locales (label faults), and the two desktops where the program takes
# other paths (Wayland, a window manager's frames, KWin's X11 window
# management, where the program reads the window manager's name and hands
# the keyboard back). Left out: the plain played game, the compositor and
# the scale-2 screen (the same code as the fault tests' games, and the
# offscreen tests at ratio 2), and the package (a copy of the program built
# without sanitizers, and file checks).
sanitizer_tests() {
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
  LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  MIGUNOK_TEST_TIME_FACTOR=3 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$slots" \
      -E '^(e2e_play|e2e_compositor|e2e_hidpi|package_.*)_test$'
}
fuzz() {
  timed "fuzz build (beside the tests)" niced build_fuzz build-fuzz || return
  timed "fuzz run (beside the tests)" niced "$root/fuzz/run.sh" "$root/build-fuzz" 5
}
sanitizers() {
  timed "sanitizer build (beside the build and tests)" niced warning_free "sanitizer build" build_one build-asan \
    -DMIGUNOK_SANITIZE=ON -DMIGUNOK_BENCH=OFF -DMIGUNOK_WERROR=ON || return
  echo "test.sh: the sanitizer tests"
  fuzz >"$logs/fuzz" 2>&1 &
  local fuzz_pid=$! status=0
  timed "sanitizer tests (beside the tests)" niced sanitizer_tests || status=$?
  wait "$fuzz_pid" || status=$?
  cat "$logs/fuzz"
  return $status
}
# As root, the core and GUI tests run once more as the unprivileged user
# nobody, with a home and a temporary folder of its own: a test that holds
# only for root (permission bits do not stop root) fails here. ctest writes
# its logs in the folder it is given, which nobody could not do in the build
# folder, so it is given one of nobody's own that names the build's tests.
as_nobody() {
  local home status=0
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$root/build/tests/files/files_test"; then
    echo "test.sh: nobody cannot reach $root/build: the core and GUI tests were not run as nobody"
    return 0
  fi
  home=$(mktemp -d)
  mkdir "$home/tests"
  echo "subdirs(\"$root/build\")" >"$home/tests/CTestTestfile.cmake"
  chown -R 65534:65534 "$home"
  env -u XDG_RUNTIME_DIR -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" TMPDIR="$home" \
    setpriv --reuid=65534 --regid=65534 --clear-groups -- \
    ctest --test-dir "$home/tests" --output-on-failure -j"$slots" -L '^(core|gui)$' || status=$?
  rm -rf "$home"
  return $status
}

in_background sanitizers sanitizers
warning_free build build_one build -DMIGUNOK_WERROR=ON "${hardened_options[@]}"
stage "build"
ctest --test-dir "$root/build" --output-on-failure -j"$slots"
stage "tests"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  echo "test.sh: the core and GUI tests as nobody"
  as_nobody
  stage "core and GUI tests as nobody"
fi
wait_background sanitizers
stage "then waiting for the sanitizer build, its tests and the fuzz run"
