# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""kwin_fade_levels.py PID X Y BACKGROUND_X BACKGROUND_Y: follows the
picture, which stands at X,Y of KWin's screen, until the process PID has
ended, through KWin's ScreenShot2 D-Bus interface (the screenshot effect, on
the session bus in DBUS_SESSION_BUS_ADDRESS). Prints, as fade_levels.py
does, the brightness of KWin's bare desktop first (a patch at the BACKGROUND
point, where no window stands), then one reading a line: the mean brightness (0..255) of a
20x10 patch of the picture's white top lane, as KWin composited it, from
the first screenshot that shows the picture's blue sky (what stood there
before the picture came back, the game window, is left out; the first
screenshot may come some steps into the fade). Exits 1 when a wait runs out (only a hang does)."""

import os
import sys
import time

import dbus

from x_probe import HANG_SECONDS, ended

PATCH = (190, 47, 20, 10)  # x, y, width, height inside the picture
SKY = 10  # a point of the sky, this far in from the picture's top-left corner


def brightness(red, green, blue):
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def capture(screenshot, x, y, width, height):
    """That area of the screen: (stride, bytes) of a 32-bit
    image, blue, green, red and alpha in memory on this machine."""
    reader, writer = os.pipe()
    try:
        results = screenshot.CaptureArea(x, y, dbus.UInt32(width), dbus.UInt32(height),
                                         {"native-resolution": True}, dbus.types.UnixFd(writer),
                                         timeout=HANG_SECONDS)
    finally:
        os.close(writer)
    data = b""
    with os.fdopen(reader, "rb") as pipe:
        while chunk := pipe.read():
            data += chunk
    stride, rows, columns = int(results["stride"]), int(results["height"]), int(results["width"])
    if len(data) < stride * rows or stride < 4 * columns or (columns, rows) != (width, height):
        sys.exit(f"kwin_fade_levels.py: a screenshot of {len(data)} bytes, {results}")
    return stride, data


def level(image, left, top, width, height):
    """The mean brightness of that part of a screenshot."""
    stride, data = image
    total = 0.0
    for row in range(top, top + height):
        for column in range(left, left + width):
            at = row * stride + 4 * column
            total += brightness(data[at + 2], data[at + 1], data[at])
    return round(total / (width * height))


def sky_blue(image):
    """The top-left pixel of a screenshot holds the picture's dark blue sky
    (24, 32, 88 when opaque), also once the fade has taken it halfway to
    the black desktop; the game window has nothing so blue there."""
    stride, data = image
    blue, green, red = data[0], data[1], data[2]
    return blue >= 40 and blue > 2 * max(red, green)


def main():
    pid, left, top, background_x, background_y = (int(argument) for argument in sys.argv[1:6])
    screenshot = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                                "org.kde.KWin.ScreenShot2")
    background = capture(screenshot, background_x, background_y, PATCH[2], PATCH[3])
    print(level(background, 0, 0, PATCH[2], PATCH[3]), flush=True)
    deadline = time.monotonic() + HANG_SECONDS
    shown = False
    # From the sky at (SKY, SKY) of the picture to the patch's far corner.
    area = (left + SKY, top + SKY, PATCH[0] + PATCH[2] - SKY, PATCH[1] + PATCH[3] - SKY)
    while not ended(pid):
        if time.monotonic() > deadline:
            sys.exit("kwin_fade_levels.py: the program did not end")
        image = capture(screenshot, *area)
        lane = level(image, PATCH[0] - SKY, PATCH[1] - SKY, PATCH[2], PATCH[3])
        shown = shown or sky_blue(image)
        if shown:
            print(lane, flush=True)


if __name__ == "__main__":
    main()
