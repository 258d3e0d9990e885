# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""screenshot_player.py WINDOW LANES REACTION_MS SEED: plays one game in the
game window WINDOW (an X window id, the game started with F2) the way a
person would, so that the results window has believable figures to show:
each lane is clicked a reaction time after it is drawn lit, drawn from a
normal distribution around REACTION_MS (a sixth of it either way), seeded
with SEED. A reaction slower than the lit phase lands in the dark, and the
game is lost there, as it would be for the person. Prints "won" or "lost N"
(the lane counted from the top). Reads the field as the end-to-end tests
do (tests/support/x_probe.py)."""

import os
import random
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

from Xlib import X, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from x_probe import BLUE, GREEN, MIDDLE, RED, WHITE, lane_rect, wait_for, window_image  # noqa: E402



def main():
    window_id, lanes, reaction_ms, seed = int(sys.argv[1], 0), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(seed)
    screen = display.Display()
    window = screen.create_resource_object("window", window_id)

    def pixel(x, y):
        return struct.unpack("<I", window_image(window, x, y, 1, 1))[0] & 0xFFFFFF

    # The field starts below the menu bar: its first blue row down the
    # middle is the top lane's top edge.
    def top_edge():
        column = struct.unpack("<200I", window_image(window, MIDDLE, 0, 1, 200))
        column = [p & 0xFFFFFF for p in column]
        return column.index(BLUE) if BLUE in column else None

    offset = wait_for("the field", top_edge) - lane_rect(0)[1]
    for lane in range(lanes - 1, -1, -1):
        _, y, _, height = lane_rect(lane)
        y += offset + height // 2
        # From the start of a lit phase, as a person sees it light up.
        wait_for(f"lane {lane + 1} drawn dark", lambda: pixel(MIDDLE, y) == WHITE)
        wait_for(f"lane {lane + 1} drawn lit", lambda: pixel(MIDDLE, y) == BLUE)
        time.sleep(max(0.12, rng.gauss(reaction_ms, reaction_ms / 6)) / 1000)
        xtest.fake_input(screen, X.ButtonPress, 1)
        xtest.fake_input(screen, X.ButtonRelease, 1)
        screen.sync()
        if wait_for("a verdict on the lane", lambda: {RED: "miss", GREEN: "hit"}.get(pixel(MIDDLE, y))) == "miss":
            print(f"lost {lane + 1}")
            return
    print("won")


main()
