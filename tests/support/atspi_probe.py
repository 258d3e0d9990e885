# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the end-to-end probes read through AT-SPI, as a screen reader does:
a running program's windows and the objects inside them."""

import re
import time

import pyatspi


def application(pid):
    """The program with that pid on the accessibility bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            pass
    return None


def walk(node, depth=0):
    """The node and everything inside it, each with its depth."""
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def windows(pid):
    """The program's top-level windows; none while it is not on the bus."""
    app = application(pid)
    if app is None:
        return []
    return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None]


def window_named(pid, name, role=None):
    """The program's window of that name (and role), or None."""
    for window in windows(pid):
        if window.name == name and (role is None or window.getRoleName() == role):
            return window
    return None


def wait_for(find, seconds, pause=0.2):
    """find() until it gives something other than None, at most `seconds`."""
    deadline = time.monotonic() + seconds
    found = find()
    while found is None and time.monotonic() < deadline:
        time.sleep(pause)
        found = find()
    return found


def read_failure(problems):
    """What to add to a "nothing read" message: the last failed read, if any."""
    return f"; the last read failed with {problems[-1]}" if problems else ""


def check_text(read, seconds, missing, what, pattern):
    """Waits for read(problems) to give a text and checks that `pattern`
    matches it whole: 0 when it does, 1 when it does not, 2 when nothing was
    read (`missing` says what was not found; `what` names the text)."""
    problems = []
    text = wait_for(lambda: read(problems), seconds)
    if text is None:
        print(missing + read_failure(problems))
        return 2
    print(f"read: {text}")
    if not re.fullmatch(pattern, text, re.S):
        print(f"FAIL: {what} is not like {pattern}")
        return 1
    return 0
