# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""qt_texts.py PID SECONDS: the context menu that Qt itself makes for an edit
(Undo, Copy, Paste, ...) in the program PID, read through AT-SPI as a
screen reader reads it: its items must be Qt's Russian ones ("Копировать",
"Вставить", "Выделить всё"), not its English ones.

A pop-up menu is not among the program's windows on the bus: a screen reader
learns of it from the focus moving onto one of its items. So this listens
for that, printing "listening" once it does (the caller then opens the menu
and moves into it with a key), and reads the items of the menu that the
focused item belongs to. Prints them; status 0 when they are Russian, 1
otherwise or when no item of the program's takes the focus within SECONDS."""

import sys

import pyatspi
from gi.repository import GLib

RUSSIAN = ("Копировать", "Вставить", "Выделить всё")
ENGLISH = ("Copy", "Paste", "Select All")


def main(pid, seconds):
    items = []

    def focused(event):
        try:
            item = event.source
            if event.detail1 != 1 or item.getRoleName() != "menu item":
                return
            if item.get_application().get_process_id() != pid:
                return
            menu = item.parent
            # Each without its shortcut ("Копировать\tCtrl+C").
            items.extend(menu.getChildAtIndex(i).name.split("\t")[0] for i in range(menu.childCount)
                         if menu.getChildAtIndex(i) is not None)
        except Exception as error:  # an object gone meanwhile
            print("qt_texts.py: %s" % error)
            return
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    GLib.idle_add(lambda: print("listening", flush=True) or False)
    pyatspi.Registry.start()
    if not items:
        print("qt_texts.py: no menu item of the program's took the focus within %s s" % seconds)
        return 1
    print("the edit's menu: %s" % "; ".join(name for name in items if name))
    missing = [name for name in RUSSIAN if name not in items]
    english = [name for name in ENGLISH if name in items]
    if missing or english:
        print("qt_texts.py: not Qt's Russian texts: missing %s, English %s" % (missing, english))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), float(sys.argv[2])))
