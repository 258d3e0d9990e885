#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the results window of a running migunok through AT-SPI, as a screen
reader does, once it has its figures: every row of its players' table must
match one of the rows given, cell by cell; or, with --status, the text the
window shows instead of its tables must match.

results_window.py PID SECONDS ROW...: a ROW is the table's cells separated
by ';', each a regular expression the whole cell must match.
results_window.py PID SECONDS --status REGEX: the window's status text, once
it no longer says it is loading, must match REGEX as a whole.
Prints what it read; exits 1 when that differs, 2 when the window or its
figures never showed up."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_probe import wait_for, walk, window_named  # noqa: E402

TITLE = "Результаты"
TABLE = "Игроки"
STATUS = "Состояние"
LOADING = "Загрузка…"


def in_window(pid, role, name, read, problems):
    """read(node) of the object of that role and name in the results window,
    or None while there is none yet; what went wrong on the way is kept in
    PROBLEMS, as the window and its cells may still be in the making, or
    gone meanwhile."""
    try:
        window = window_named(pid, TITLE)
        if window is None:
            return None
        for node, _ in walk(window):
            if node.getRoleName() == role and node.name == name:
                return read(node)
    except Exception as e:
        problems.append(repr(e))
    return None


def players_rows(pid, problems):
    """The players' table as lists of cell texts, once it has rows."""
    def rows(node):
        table = node.queryTable()
        if table.nRows == 0:
            return None
        return [[table.getAccessibleAt(r, c).name or "" for c in range(table.nColumns)] for r in range(table.nRows)]
    return in_window(pid, "table", TABLE, rows, problems)


def status_text(pid, problems):
    """The window's status text (its label's description, as a screen reader
    reads it after the label's name), once it says more than that it is
    loading."""
    def text(node):
        read = node.description or ""
        return read if read and LOADING not in read else None
    return in_window(pid, "label", STATUS, text, problems)


def check_status(pid, seconds, pattern):
    problems = []
    read = wait_for(lambda: status_text(pid, problems), seconds)
    if read is None:
        print(f"no status text but loading in a window \"{TITLE}\" on the accessibility bus"
              + (f"; the last read failed with {problems[-1]}" if problems else ""))
        return 2
    print(f"read: {read}")
    if not re.fullmatch(pattern, read, re.S):
        print(f"FAIL: the status text is not like {pattern}")
        return 1
    return 0


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    if sys.argv[3] == "--status":
        return check_status(pid, seconds, sys.argv[4])
    expected = [row.split(";") for row in sys.argv[3:]]
    problems = []
    rows = wait_for(lambda: players_rows(pid, problems), seconds)
    if rows is None:
        print(f"no players' table with rows in a window \"{TITLE}\" on the accessibility bus"
              + (f"; the last read failed with {problems[-1]}" if problems else ""))
        return 2
    if problems:
        print(f"read after {len(problems)} failed tries, the first with {problems[0]}")
    for row in rows:
        print("read: " + " | ".join(row))

    def matches(row, pattern):
        return len(row) >= len(pattern) and all(re.fullmatch(p, cell) for p, cell in zip(pattern, row))

    failures = [f"no row like {';'.join(p)}" for p in expected if not any(matches(r, p) for r in rows)]
    if len(rows) != len(expected):
        failures.append(f"{len(rows)} rows, not {len(expected)}")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
