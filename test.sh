#!/usr/bin/env bash
# Installs what is missing, checks the C++ files' formatting, builds and runs
# every test (warnings in the tests are errors): the normal build, then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# few seconds of every fuzz target.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh" test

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

# Every file says who holds its copyright and under which licence (REUSE).
if ! reuse_out=$(cd "$root" && reuse lint 2>&1); then
  echo "$reuse_out" >&2
  echo "test.sh: files without a licence header; run: scripts/add-license-headers.sh" >&2
  exit 1
fi

build_one build -DMIGUNOK_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

# Any report stops the test that made it; the suppressions file names the
# only leak let through and why.
build_one build-asan -DMIGUNOK_SANITIZE=ON -DMIGUNOK_BENCH=OFF -DMIGUNOK_WERROR=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
MIGUNOK_TEST_TIME_FACTOR=3 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

build_fuzz build-fuzz
"$root/fuzz/run.sh" "$root/build-fuzz" 5
