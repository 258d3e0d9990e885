# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""mapped_windows.py PID: prints "ready" once the X server reports to it
every window mapped on the screen (MapNotify of the root's children), then
the id of each window mapped, one a line, until the process PID has ended.
A window shown for a moment is reported all the same, which polling would
miss. Exits 1 when the wait runs out (only a hang does).
"""

import select
import sys
import time

from Xlib import X, display

from x_probe import HANG_SECONDS, ended


def main():
    pid = int(sys.argv[1])
    screen = display.Display()
    screen.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen.sync()
    print("ready", flush=True)
    deadline = time.monotonic() + HANG_SECONDS
    while not ended(pid):
        if time.monotonic() > deadline:
            sys.exit("mapped_windows.py: the process did not end")
        while screen.pending_events():
            event = screen.next_event()
            if event.type == X.MapNotify:
                print(hex(event.window.id), flush=True)
        select.select([screen], [], [], 0.05)
    # Whatever the server sent before the end.
    screen.sync()
    while screen.pending_events():
        event = screen.next_event()
        if event.type == X.MapNotify:
            print(hex(event.window.id), flush=True)


main()
