#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the name prompt's field of a running migunok through AT-SPI, as a
screen reader does: its text must be what was typed, never the blanks the
mask shows in the free positions.

accessible_name_field.py PID SECONDS EXPECTED: waits up to SECONDS for the
prompt's field on the accessibility bus; prints its text and value; exits 1
when the text is not EXPECTED, 2 when the field never showed up."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_probe import wait_for, window_named  # noqa: E402

PROMPT = "Ввод имени"
FIELD = "В поле ввода введите Ваше имя:"


def field(pid):
    window = window_named(pid, PROMPT)
    if window is None:
        return None
    for i in range(window.childCount):
        child = window.getChildAtIndex(i)
        # The prompt's label bears the same name; the field is the other one.
        if child is not None and child.name == FIELD and child.getRoleName() != "label":
            return child
    return None


def main():
    pid, seconds, expected = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    node = wait_for(lambda: field(pid), seconds)
    if node is None:
        print("the name prompt's field did not show up on the accessibility bus")
        return 2
    text = node.queryText()
    read = text.getText(0, text.characterCount)
    print(f"the name field reads \"{read}\" ({text.characterCount} characters, role {node.getRoleName()})")
    if read != expected:
        print(f"FAIL: the name field should read \"{expected}\"")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
