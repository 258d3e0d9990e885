#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the error box of a running migunok through AT-SPI, as a screen
reader does: the text of the box it shows over its game window must match.

error_box.py PID SECONDS REGEX: waits for a box of the program (a window in
the role of an alert) and matches its text as a whole against REGEX.
Prints what it read; exits 1 when that differs, 2 when no box showed up."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_probe import check_text, walk, windows  # noqa: E402


def box_text(pid, problems):
    """The texts of the program's boxes, joined by a line break, or None
    while there is none; a box in the making may fail to read for a moment."""
    try:
        texts = []
        for window in windows(pid):
            if window.getRoleName() != "alert":
                continue
            for node, _ in walk(window):
                if node.getRoleName() == "label" and node.name:
                    texts.append(node.name)
        return "\n".join(texts) if texts else None
    except Exception as e:
        problems.append(repr(e))
        return None


def main():
    pid, seconds, pattern = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    return check_text(lambda problems: box_text(pid, problems), seconds,
                      "no error box on the accessibility bus", "the box's text", pattern)


if __name__ == "__main__":
    sys.exit(main())
