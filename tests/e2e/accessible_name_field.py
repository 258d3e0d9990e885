#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the name prompt's field of a running migunok through AT-SPI, as a
screen reader does: its text must be what was typed, never the blanks the
mask shows in the free positions.

accessible_name_field.py PID SECONDS EXPECTED: waits up to SECONDS for the
prompt's field on the accessibility bus; prints its text and value; exits 1
when the text is not EXPECTED, 2 when the field never showed up."""

import sys
import time

import pyatspi

PROMPT = "Ввод имени"
FIELD = "В поле ввода введите Ваше имя:"


def field(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for window in (app.getChildAtIndex(i) for i in range(app.childCount)):
                if window is None or window.name != PROMPT:
                    continue
                for i in range(window.childCount):
                    child = window.getChildAtIndex(i)
                    # The prompt's label bears the same name; the field is the other one.
                    if child is not None and child.name == FIELD and child.getRoleName() != "label":
                        return child
        except Exception:  # an application that went away meanwhile
            pass
    return None


def main():
    pid, seconds, expected = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    deadline = time.monotonic() + seconds
    node = field(pid)
    while node is None:
        if time.monotonic() > deadline:
            print("the name prompt's field did not show up on the accessibility bus")
            return 2
        time.sleep(0.2)
        node = field(pid)
    text = node.queryText()
    read = text.getText(0, text.characterCount)
    print(f"the name field reads \"{read}\" ({text.characterCount} characters, role {node.getRoleName()})")
    if read != expected:
        print(f"FAIL: the name field should read \"{expected}\"")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
