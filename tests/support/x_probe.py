# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the X probes of the end-to-end tests share: whether the program they
watch has ended, the deadline that only a hang runs out and a wait under
it, a window's pixels read straight from the X server, the field's colours
and where it draws its lanes."""

import os
import sys
import time

from Xlib import X

HANG_SECONDS = 60 * int(os.environ.get("MIGUNOK_TEST_TIME_FACTOR", "1"))


def wait_for(what, check):
    """check() until it gives something true, which is returned; the probe
    ends with an error, naming WHAT, when only a hang could keep it waiting."""
    deadline = time.monotonic() + HANG_SECONDS
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.002)
    sys.exit(f"{os.path.basename(sys.argv[0])}: {what} was never seen")


def ended(pid):
    """True once the process is gone or a zombie (its parent has not yet
    waited for it, but it runs no more)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def window_image(window, x, y, width, height):
    """The area's pixels as the X server stores them, 4 bytes each, row by
    row; the probe ends with an error on a window of another depth."""
    reply = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    if reply.depth not in (24, 32) or len(reply.data) != 4 * width * height:
        sys.exit(f"{sys.argv[0]}: a {reply.depth}-bit window is not read here")
    return reply.data


BLUE, WHITE, RED, GREEN = 0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00
FIELD_WIDTH = 600
MIDDLE = FIELD_WIDTH // 2  # the column every lane crosses


def lane_rect(lane):
    """(x, y, width, height) of lane LANE (0 at the top) in the field, in
    logical pixels: each lane 36 pixels below the one above and 16 narrower,
    centred, with a 1-pixel outline."""
    width = FIELD_WIDTH - 10 - 16 * lane
    return (FIELD_WIDTH - width) // 2, 10 + 36 * lane, width, 24


if __name__ == "__main__":
    # x_probe.py lane N: the rectangle of lane N, for the shell scripts.
    if sys.argv[1:2] == ["lane"] and len(sys.argv) == 3:
        print(*lane_rect(int(sys.argv[2])))
    else:
        sys.exit("usage: x_probe.py lane N")
