# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""fade_levels.py WINDOW PID BACKGROUND [shown]: follows the picture window in
the X window WINDOW (weston's, into which it draws its Wayland clients) until
the process PID has ended. The picture is the one 400x300 area not of the
BACKGROUND colour (#RRGGBB). Prints the background's brightness first, then
one reading a line: the mean brightness (0..255) of a 20x10 patch of the
picture's white top lane. With "shown", waits only until the picture is
there with its lime lanes (the widest 198 to 206 pixels) and exits 0, or 1
should the process end first.

Screenshots through an image tool take longer than many steps of the fade
(and than the picture's three seconds on a busy machine), and fewer the busier
the machine is; reading the pixels straight from the X server takes a few
milliseconds, so the readings follow the frames weston draws. Exits 1 when a
wait runs out (only a hang does).
"""

import struct
import sys
import time

from Xlib import X, display

from x_probe import HANG_SECONDS, ended, window_image

PICTURE = (400, 300)
PATCH = (190, 47, 20, 10)  # x, y, width, height inside the picture


def brightness(red, green, blue):
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def runs(flags):
    """(first, length) of each run of true flags."""
    found, start = [], None
    for i, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            found.append((start, i - start))
            start = None
    return found


def picture_box(data, width, height, background):
    """(x, y) of the picture: 300 rows off the background in a run, and in
    the first of them 400 pixels in a run (the pointer, which weston draws
    too, is kept out of its way)."""
    row_bytes = 4 * width
    blank = background * width
    rows = runs([data[y * row_bytes:(y + 1) * row_bytes] != blank for y in range(height)])
    for top, rows_high in rows:
        if rows_high != PICTURE[1]:
            continue
        row = data[top * row_bytes:(top + 1) * row_bytes]
        for left, wide in runs([row[4 * x:4 * x + 4] != background for x in range(width)]):
            if wide == PICTURE[0]:
                return left, top
    return None


def widest_lime(data, width, box):
    """The longest run of lime pixels in a row of the picture."""
    lime = b"\x00\xff\x00"
    widest = 0
    for y in range(box[1], box[1] + PICTURE[1]):
        start = 4 * (y * width + box[0])
        row = data[start:start + 4 * PICTURE[0]]
        widest = max([widest] + [wide for _, wide in runs([row[4 * x:4 * x + 3] == lime for x in range(PICTURE[0])])])
    return widest


def mean_brightness(data):
    pixels = struct.unpack(f"<{len(data) // 4}I", data)
    total = sum(brightness((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) for p in pixels)
    return round(total / len(pixels))


def main():
    window_id, pid, colour = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3].lstrip("#"), 16)
    shown = sys.argv[4:] == ["shown"]
    screen = display.Display()
    window = screen.create_resource_object("window", window_id)
    geometry = window.get_geometry()
    width, height = geometry.width, geometry.height
    print(round(brightness(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF)), flush=True)

    # The background's pixel as the X server stores it (the fourth byte is
    # the server's), from a corner no window covers.
    corner = window_image(window, 0, 0, 1, 1)
    if struct.unpack("<I", corner)[0] & 0xFFFFFF != colour:
        sys.exit("fade_levels.py: the corner of the window is not the background")

    deadline = time.monotonic() + HANG_SECONDS
    box = None
    while box is None:
        if ended(pid):
            sys.exit(1 if shown else 0)
        if time.monotonic() > deadline:
            sys.exit("fade_levels.py: the picture was never seen alone")
        data = window_image(window, 0, 0, width, height)
        box = picture_box(data, width, height, corner)
        if box and shown and not 198 <= widest_lime(data, width, box) <= 206:
            box = None
    if shown:
        return

    x, y = box[0] + PATCH[0], box[1] + PATCH[1]
    while not ended(pid) and time.monotonic() < deadline:
        print(mean_brightness(window_image(window, x, y, PATCH[2], PATCH[3])), flush=True)


main()
