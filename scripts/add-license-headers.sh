#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Gives every tracked file that has no licence header yet the project's two
# SPDX lines, in the comment style of its kind, and leaves the others alone;
# run it again after adding files. Files that cannot carry a comment are
# covered by .reuse/dep5 instead and skipped here; a file of a kind this
# script does not know is named, and the script fails, so that it gets a
# style below or a line in .reuse/dep5. `reuse lint` (./test.sh) checks the
# result.
#
# scripts/add-license-headers.sh [FILE...]      every tracked file when none is given
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# The tags below are what this script writes, not this file's own licence.
# REUSE-IgnoreStart
holder="The Migunok developers"
year=$(date +%Y)

# The Files: patterns of .reuse/dep5 (DEP-5 globs: * matches across folders,
# as it does in a bash pattern).
mapfile -t covered < <(sed -n 's/^Files: *//p' .reuse/dep5 | tr ' ' '\n' | sed '/^$/d')

is_covered() {
  local pattern
  for pattern in "${covered[@]}"; do
    # shellcheck disable=SC2053  # the pattern is meant as a glob
    [[ $1 == $pattern ]] && return 0
  done
  return 1
}

# The licence of a file: the AppStream metadata is CC0, like every
# software centre's metadata; the rest is the game's.
licence_of() {
  case $1 in
    *.metainfo.xml.in) echo CC0-1.0 ;;
    *) echo GPL-3.0-or-later ;;
  esac
}

# style_of FILE: the comment style, or nothing for a kind not known here.
style_of() {
  case $1 in
    *.cpp | *.h) echo slashes ;;
    *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.supp | *.desktop.in | *.in.desktop | .clang-format | .gitignore \
      | */.gitignore) echo hash ;;
    *.md) echo html ;;
    *.xml | *.xml.in | *.svg) echo xml ;;
    *.[1-8]) echo roff ;;
    *) head -c 2 "$1" | grep -q '^#!' && echo hash ;;
  esac
}

# header STYLE LICENCE: the two lines in that style.
header() {
  local copyright="SPDX-FileCopyrightText: $year $holder" licence="SPDX-License-Identifier: $2"
  case $1 in
    slashes) printf '// %s\n// %s\n' "$copyright" "$licence" ;;
    hash) printf '# %s\n# %s\n' "$copyright" "$licence" ;;
    html | xml) printf '<!-- %s -->\n<!-- %s -->\n' "$copyright" "$licence" ;;
    roff) printf '.\\" %s\n.\\" %s\n' "$copyright" "$licence" ;;
  esac
}

# add FILE STYLE: the header at the top, after a #! line or an XML
# declaration, which must stay first; a blank line after it in code.
add() {
  local file=$1 style=$2 first next tmp
  tmp=$(mktemp "$file.XXXXXX")
  first=$(head -n 1 "$file")
  {
    if [[ $first == '#!'* || $first == '<?xml'* ]]; then
      printf '%s\n' "$first"
      next=$(sed -n 2p "$file")
      header "$style" "$(licence_of "$file")"
      case $style in slashes | hash) [ -z "$next" ] || echo ;; esac
      tail -n +2 "$file"
    else
      header "$style" "$(licence_of "$file")"
      case $style in slashes | hash) [ -z "$first" ] || echo ;; esac
      cat "$file"
    fi
  } >"$tmp"
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
}

# REUSE-IgnoreEnd

if (($#)); then files=("$@"); else mapfile -t files < <(git ls-files); fi
unknown=()
added=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  case $file in LICENSES/* | .reuse/*) continue ;; esac
  is_covered "$file" && continue
  head -n 12 "$file" | grep -q 'SPDX-License-Identifier:' && continue
  style=$(style_of "$file")
  if [ -z "$style" ]; then
    unknown+=("$file")
  else
    add "$file" "$style"
    added=$((added + 1))
  fi
done
echo "add-license-headers: $added file(s) given a header"
if ((${#unknown[@]})); then
  echo "add-license-headers: no comment style known for these; add one here or a line to .reuse/dep5:" >&2
  printf '  %s\n' "${unknown[@]}" >&2
  exit 1
fi
