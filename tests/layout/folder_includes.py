#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks that each folder of src/ includes only the folders below it.

folder_includes.py SRC: reads every header and source file under SRC and
prints each include that reaches a folder at or above its own in the order
below, and each folder the order does not know; exits 1 if there is one."""

import os
import re
import sys

# Lowest first: a folder may include only the folders to its left.
ORDER = ["platform", "files", "game", "settings", "results", "dialogs", "app"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z_]+)/', re.M)


def problems(src):
    found = []
    for folder in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, folder)):
            continue
        if folder not in ORDER:
            found.append(f"src/{folder}/ has no place in the order {' <- '.join(ORDER)}")
            continue
        rank = ORDER.index(folder)
        for top, _, names in os.walk(os.path.join(src, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(top, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    if target == folder or target not in ORDER:
                        continue
                    if ORDER.index(target) > rank:
                        line = text.count("\n", 0, match.start()) + 1
                        found.append(f"{os.path.relpath(path, os.path.dirname(src))}:{line}: "
                                     f"{folder}/ includes {target}/, which is above it")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = problems(sys.argv[1])
    for problem in found:
        print(problem)
    if not found:
        print("every folder includes only the folders below it: " + " <- ".join(ORDER))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
