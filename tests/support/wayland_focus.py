# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""wayland_focus.py LOG: where a Wayland client's keyboard and pointer were,
read from its own side of the protocol (WAYLAND_DEBUG=client, kept in LOG).
Prints one line an event, in order, naming the window by its title:
  keyboard TITLE   the compositor gave the window the keyboard
  pointer TITLE    the pointer entered the window
  button TITLE     a button was pressed over the window
A window is a surface with an xdg toplevel role, named by the last title it
set and the size of its last window geometry (TITLE WIDTHxHEIGHT), so that
two windows of one title tell apart. Object ids are used again once freed,
so the log is followed in order. Before the client has written anything
there may be no LOG yet: nothing has happened then.
"""

import os
import re
import sys

LINE = re.compile(r"^\[\s*[0-9.]+\]\s+(->\s+)?(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")


def main(path):
    surface_of_xdg = {}
    surface_of_toplevel = {}
    title_of_surface = {}
    size_of_surface = {}
    pointer_surface = None

    def title(surface):
        return "%s %s" % (title_of_surface.get(surface, "?"), size_of_surface.get(surface, "?"))

    if not os.path.exists(path):
        return 0
    with open(path, encoding="utf-8", errors="replace") as log:
        for raw in log:
            match = LINE.match(raw)
            if not match:
                continue
            _, interface, number, message, args = match.groups()
            if interface == "xdg_wm_base" and message == "get_xdg_surface":
                ids = re.findall(r"@(\d+)", args)
                surface_of_xdg[ids[0]] = ids[1]
            elif interface == "xdg_surface" and message == "get_toplevel":
                surface_of_toplevel[re.findall(r"@(\d+)", args)[0]] = surface_of_xdg.get(number)
            elif interface == "xdg_surface" and message == "set_window_geometry":
                surface = surface_of_xdg.get(number)
                if surface:
                    size_of_surface[surface] = "%sx%s" % tuple(args.replace(" ", "").split(",")[2:4])
            elif interface == "xdg_toplevel" and message == "set_title":
                surface = surface_of_toplevel.get(number)
                if surface:
                    # The string as sent, between the quotes that enclose it.
                    title_of_surface[surface] = args[1:-1] if args.startswith('"') else args
            elif interface == "wl_keyboard" and message == "enter":
                print("keyboard", title(re.findall(r"wl_surface@(\d+)", args)[0]))
            elif interface == "wl_pointer" and message == "enter":
                pointer_surface = re.findall(r"wl_surface@(\d+)", args)[0]
                print("pointer", title(pointer_surface))
            elif interface == "wl_pointer" and message == "button":
                if args.split(",")[-1].strip() == "1" and pointer_surface:
                    print("button", title(pointer_surface))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
