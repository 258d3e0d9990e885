#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the results window of a running migunok through AT-SPI, as a screen
reader does, once it has its figures: every row of its players' table must
match one of the rows given, cell by cell; or, with --status, the text the
window shows instead of its tables must match.

results_window.py PID SECONDS [--table NAME] ROW...: a ROW is the table's
cells separated by ';' (a ';' in a cell written '\;'), each a regular
expression the whole cell must match. --table reads the table of that name
(its tab need not be shown) once the players' table has rows; no ROW at all
then says it must have none.
results_window.py PID SECONDS --description NAME REGEX: the accessible
description of the object of that name (the charts: "Графики игрока"), once
it is more than the loading text, must match REGEX as a whole.
results_window.py PID SECONDS --status REGEX: the window's status text, once
it no longer says it is loading, must match REGEX as a whole.
Prints what it read; exits 1 when that differs, 2 when the window or its
figures never showed up."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_probe import check_text, read_failure, wait_for, walk, window_named  # noqa: E402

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


def table_rows(pid, name, problems, empty_too=False):
    """The table of that name as lists of cell texts, once it has rows (or
    at once, with empty_too)."""
    def rows(node):
        table = node.queryTable()
        if table.nRows == 0 and not empty_too:
            return None
        return [[table.getAccessibleAt(r, c).name or "" for c in range(table.nColumns)] for r in range(table.nRows)]
    return in_window(pid, "table", name, rows, problems)


def described(pid, name, problems):
    """The accessible description of the object of that name, once it says
    more than that it is loading."""
    try:
        window = window_named(pid, TITLE)
        if window is None:
            return None
        for node, _ in walk(window):
            if node.name == name:
                text = node.description or ""
                return text if text and text != LOADING else None
    except Exception as e:
        problems.append(repr(e))
    return None


def check_description(pid, seconds, name, pattern):
    return check_text(lambda problems: described(pid, name, problems), seconds,
                      f"no description of \"{name}\" in a window \"{TITLE}\" on the accessibility bus",
                      "the description", pattern)


def status_text(pid, problems):
    """The window's status text (its label's description, as a screen reader
    reads it after the label's name), once it says more than that it is
    loading."""
    def text(node):
        read = node.description or ""
        return read if read and LOADING not in read else None
    return in_window(pid, "label", STATUS, text, problems)


def check_status(pid, seconds, pattern):
    return check_text(lambda problems: status_text(pid, problems), seconds,
                      f"no status text but loading in a window \"{TITLE}\" on the accessibility bus",
                      "the status text", pattern)


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    if sys.argv[3] == "--status":
        return check_status(pid, seconds, sys.argv[4])
    if sys.argv[3] == "--description":
        return check_description(pid, seconds, sys.argv[4], sys.argv[5])
    name, patterns = TABLE, sys.argv[3:]
    if patterns and patterns[0] == "--table":
        name, patterns = patterns[1], patterns[2:]
    expected = [re.split(r"(?<!\\);", row) for row in patterns]
    problems = []
    rows = wait_for(lambda: table_rows(pid, TABLE, problems), seconds)
    if rows is not None and name != TABLE:
        rows = wait_for(lambda: table_rows(pid, name, problems, empty_too=True), seconds)
    if rows is None:
        print(f"no table \"{name}\" (nor players' with rows) in a window \"{TITLE}\" on the accessibility bus"
              + read_failure(problems))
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
