#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program's command line, with no display at all: --help and
# --version; --export-results as CSV of the database beside a portable copy
# (the header alone where there is none, a refusal with status 1 where it
# cannot be read, the file left as it was); an unknown option with status 2;
# and a start to play with no display reachable: one plain line, status 1,
# no abort.
set -uo pipefail
exe=$(readlink -f "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dir="$tmp/Игра"
mkdir -p "$dir"
cp "$exe" "$dir/migunok"
db="$dir/Результаты.sqlite"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: the copy with no display, its output in $out and $err, its
# status in $status. HOME is private, so an installed copy's folder would
# be there.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" \
    XDG_RUNTIME_DIR="$tmp/runtime" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}
mkdir -p -m 0700 "$tmp/runtime"

games_header='game,player,started,source,lanes,start_delay_ms,outcome,lanes_climbed,lost_lane,duration_ms,median_reaction_ms,best_reaction_ms'
presses_header='game,press,lane,delay_ms,phase,reaction_ms,counted'

run "$dir/migunok" --help
[ "$status" = 0 ] || fail "--help: status $status"
grep -q -- '--export-results games' <<<"$out" || fail "--help does not name --export-results: $out"
[ -z "$err" ] || fail "--help wrote to standard error: $err"

run "$dir/migunok" --version
[ "$status" = 0 ] && [ "$out" = "migunok 1.0" ] || fail "--version: status $status, '$out'"

# No database yet: the header alone, with CR LF, and nothing made.
for table in games presses; do
  run "$dir/migunok" --export-results "$table"
  want=$([ "$table" = games ] && echo "$games_header" || echo "$presses_header")
  [ "$status" = 0 ] || fail "--export-results $table without a database: status $status ($err)"
  [ "$(od -An -c "$tmp/out" | tr -d ' \n')" = "$(printf '%s\r\n' "$want" | od -An -c | tr -d ' \n')" ] \
    || fail "--export-results $table without a database printed '$out'"
done
[ ! -e "$db" ] || fail "the export made $db"

# A database of junk: status 1, one line naming the file, the file as it was.
printf 'junk, not a database\n%.0s' {1..100} >"$db"
sum=$(sha256sum <"$db")
run "$dir/migunok" --export-results games
[ "$status" = 1 ] || fail "--export-results of junk: status $status"
[ -z "$out" ] || fail "--export-results of junk printed '$out'"
[ "$(wc -l <"$tmp/err")" = 1 ] && grep -qF "$db" <<<"$err" || fail "--export-results of junk said '$err'"
[ "$(sha256sum <"$db")" = "$sum" ] || fail "the export changed the junk file"
[ "$(ls -A "$dir" | wc -l)" = 2 ] || fail "the export left files: $(ls -A "$dir")"
rm "$db"

for args in "--bogus" "--export-results" "--export-results scores" "extra"; do
  # shellcheck disable=SC2086
  run "$dir/migunok" $args
  [ "$status" = 2 ] || fail "'$args': status $status instead of 2"
  [ -z "$out" ] || fail "'$args' printed '$out'"
  grep -q 'migunok --help' <<<"$err" || fail "'$args' said '$err'"
done

# To play with no display: one plain line, status 1, no abort, no window;
# none at all, an X display that is not there, a Wayland one that is not.
for display in "" "DISPLAY=:4242" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=migunok-none"; do
  # shellcheck disable=SC2086
  run env $display "$dir/migunok"
  [ "$status" = 1 ] || fail "no display ($display): status $status, '$err'"
  [ "$(wc -l <"$tmp/err")" = 1 ] || fail "no display ($display): not one line: '$err'"
  grep -qi 'reinstall' <<<"$err" && fail "no display ($display): Qt's advice: '$err'"
done

echo "command line: $failures failed"
[ "$failures" = 0 ]
