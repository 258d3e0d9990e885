# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""lane_click.py WINDOW LANES [win [MS]|react MS|held]: clicks the pointer's button 1 the
moment the bottom lane of a LANES-lane game is drawn dark in the X window
WINDOW, then prints the verdict the game draws on that lane: "miss" (red) or
"hit" (green).
With "win", clicks each lane from the bottom up the moment it is drawn lit
instead (or MS milliseconds after it was seen lit, as a player reacts), each
after the verdict on the one below, and prints "won", or "miss N" should a
click still land on a dark lane N (counted from the top).
With "react", clicks the bottom lane MS milliseconds after it was seen lit,
and at once after it every other lane, 15 ms apart, before the next tick
has drawn any of them lit (the rules take each for a hit), then prints "won"
once the top lane is drawn green, or "miss N".
With "held", holds Space down at the start of the bottom lane's lit phase,
its repeats sent as X sends them on a loaded machine (see held_space), and
prints "repeats counted" should a repeat be taken for a press (the game won
or the lane above green too), "miss" should the press itself land on the
dark lane, or else presses Space when the lane above goes dark and prints
"held once, " and its verdict ("miss", or "hit" should the press come after
its next tick).
A lane is clicked only when it was seen dark just before it was seen lit, so
that the click comes at the start of its lit phase, not at the end of it
after the reader was held up; it blinks until it is clicked, so waiting for
the next lit phase costs nothing but the time.

A screenshot and an image tool take longer than a dark phase on a busy
machine, so the click would land after the lane had lit again; reading two
pixels straight from the X server and clicking through XTEST in one process
takes a few milliseconds. Clicks sent at fixed times instead land after a
tick as soon as the machine is busy. Exits 1 when a wait runs out (only a
hang does).
"""

import struct
import sys
import time

from Xlib import XK, X, display
from Xlib.protocol import event
from Xlib.ext import xtest

from x_probe import BLUE, GREEN, HANG_SECONDS, MIDDLE, RED, WHITE, lane_rect, wait_for, window_image  # noqa: E402

# Far less than the shortest delay a test plays with (about 150 ms), so that
# a lane seen dark and then lit this soon after leaves a click most of its
# lit phase; after this many lit phases seen too late it is clicked anyway.
FRESH_SECONDS = 0.04
LATE_PHASES = 5


def pixels(window, x, y, width, height):
    """The area's pixels as 0xRRGGBB, row by row."""
    data = window_image(window, x, y, width, height)
    return [p & 0xFFFFFF for p in struct.unpack(f"<{width * height}I", data)]


def held_space(screen, window):
    """A held Space as X hands it over on a loaded machine: the press, then
    each repeat as a release and a press with one time stamp, sent apart so
    that the press is not yet queued behind its release when the program
    reads the release. Qt then cannot tell that they are repeats."""
    code = screen.keysym_to_keycode(XK.string_to_keysym("space"))
    root = screen.screen().root

    def send(kind, stamp):
        window.send_event(kind(time=stamp, root=root, window=window, same_screen=1, child=X.NONE,
                               root_x=0, root_y=0, event_x=0, event_y=0, state=0, detail=code))
        screen.flush()
        time.sleep(0.03)

    stamp = 1000000
    send(event.KeyPress, stamp)
    for repeat in range(1, 4):
        send(event.KeyRelease, stamp + 33 * repeat)
        send(event.KeyPress, stamp + 33 * repeat)
    send(event.KeyRelease, stamp + 150)
    return code


def main():
    window_id, lanes = int(sys.argv[1], 0), int(sys.argv[2])
    mode = sys.argv[3] if len(sys.argv) > 3 else ""
    win = mode in ("win", "react")
    react_seconds = int(sys.argv[4]) / 1000 if len(sys.argv) > 4 else 0
    screen = display.Display()
    window = screen.create_resource_object("window", window_id)

    # The field starts below the menu bar: its first blue row down the middle
    # is the top lane's top edge. A lane is read on its middle row.
    def lane_row(lane):
        column = pixels(window, MIDDLE, 0, 1, 200)
        if BLUE not in column:
            return None
        _, y, _, height = lane_rect(lane)
        return column.index(BLUE) - lane_rect(0)[1] + y + height // 2

    # The lane outlined in blue, and inside WHITE (dark) or BLUE (lit).
    def drawn(lane, inside):
        y = lane_row(lane)
        if y is None or pixels(window, lane_rect(lane)[0], y, 1, 1) != [BLUE]:
            return None
        return y if pixels(window, MIDDLE, y, 1, 1) == [inside] else None

    def click():
        xtest.fake_input(screen, X.ButtonPress, 1)
        xtest.fake_input(screen, X.ButtonRelease, 1)
        screen.sync()

    verdicts = {RED: "miss", GREEN: "hit"}

    def verdict(y):
        return wait_for("a verdict on the lane", lambda: verdicts.get(pixels(window, MIDDLE, y, 1, 1)[0]))

    if not win and mode != "held":
        y = wait_for("the bottom lane drawn dark", lambda: drawn(lanes - 1, WHITE))
        click()
        print(verdict(y))
        return

    # The first lit reading of the lane, taken so soon after a dark one that
    # most of the lit phase is left.
    def lit_phase_begun(lane):
        deadline = time.monotonic() + HANG_SECONDS
        late = 0
        while time.monotonic() < deadline:
            y = wait_for(f"lane {lane + 1} drawn dark", lambda: drawn(lane, WHITE))
            dark_asked = time.monotonic()
            inside = WHITE
            while inside == WHITE and time.monotonic() < deadline:
                time.sleep(0.002)
                asked = time.monotonic()
                inside = pixels(window, MIDDLE, y, 1, 1)[0]
                if inside == WHITE:
                    dark_asked = asked
            if inside != BLUE:
                continue
            if time.monotonic() - dark_asked <= FRESH_SECONDS or late >= LATE_PHASES:
                return y
            late += 1
        print(f"lane_click.py: lane {lane + 1} was never seen lit", file=sys.stderr)
        sys.exit(1)

    if mode == "held":
        y = lit_phase_begun(lanes - 1)
        code = held_space(screen, window)
        # A hit shows at the next tick, which draws every lane; a victory
        # (every repeat taken for a press) draws the top lane green at once.
        bottom = lane_rect(lanes - 1)[1]
        top, above = y - (bottom - lane_rect(0)[1]), y - (bottom - lane_rect(lanes - 2)[1])

        def after_held():
            if pixels(window, MIDDLE, top, 1, 1) == [GREEN]:
                return "repeats counted"
            return verdicts.get(pixels(window, MIDDLE, y, 1, 1)[0])

        judged = wait_for("a verdict on the held press", after_held)
        if judged != "hit":
            print(judged)
            return
        # The lane above: the current one now, blinking, and green only if a
        # repeat was taken for another press.

        def next_lane():
            inside = pixels(window, MIDDLE, above, 1, 1)[0]
            if inside == GREEN:
                return "repeats counted"
            if inside == WHITE and pixels(window, lane_rect(lanes - 2)[0], above, 1, 1) == [BLUE]:
                return "dark"
            return None

        if wait_for("the lane above drawn dark or green", next_lane) != "dark":
            print("repeats counted")
            return
        xtest.fake_input(screen, X.KeyPress, code)
        xtest.fake_input(screen, X.KeyRelease, code)
        screen.sync()
        print("held once, " + verdict(above))
        return

    if mode == "react":
        y = lit_phase_begun(lanes - 1)
        time.sleep(react_seconds)
        click()
        for _ in range(lanes - 1):
            time.sleep(0.015)
            click()
        # A victory draws the top lane green at once; a press that came
        # after a tick had drawn its lane dark, that lane red.
        rows = {lane: y - (lane_rect(lanes - 1)[1] - lane_rect(lane)[1]) for lane in range(lanes)}

        def outcome():
            if pixels(window, MIDDLE, rows[0], 1, 1) == [GREEN]:
                return "won"
            red = [lane for lane, row in rows.items() if pixels(window, MIDDLE, row, 1, 1) == [RED]]
            return f"miss {red[0] + 1}" if red else None

        print(wait_for("the top lane drawn green or a lane red", outcome))
        return

    for lane in range(lanes - 1, -1, -1):
        y = lit_phase_begun(lane)
        time.sleep(react_seconds)
        click()
        if verdict(y) == "miss":
            print(f"miss {lane + 1}")
            return
    print("won")


main()
