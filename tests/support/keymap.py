# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""keymap.py TEXT: gives every character of TEXT that no key of the X
server's keyboard types a spare key of its own, before anything is typed.

xdotool types such a character by remapping a spare key just before it
presses it and remapping it again for the next one. A program that reads the
key after the next remapping sees the wrong character or none, which on a
busy machine happens every few names. With every character on a key of its
own beforehand, nothing is remapped while the keys are pressed.
"""

import sys

from Xlib import X, display


def keysym(char):
    """Latin-1 characters are their own keysyms; the others Unicode keysyms."""
    code = ord(char)
    return code if code < 0x100 else 0x01000000 + code


def main():
    screen = display.Display()
    first = screen.display.info.min_keycode
    count = screen.display.info.max_keycode - first + 1
    mapping = [list(row) for row in screen.get_keyboard_mapping(first, count)]
    present = {sym for row in mapping for sym in row if sym != X.NoSymbol}
    wanted = [sym for sym in dict.fromkeys(keysym(c) for c in sys.argv[1]) if sym not in present]
    spare = [i for i, row in enumerate(mapping) if all(sym == X.NoSymbol for sym in row)]
    if len(spare) < len(wanted):
        sys.exit(f"keymap.py: {len(wanted)} characters to place, but only {len(spare)} spare keys")
    for index, sym in zip(spare, wanted):
        # The same character on both levels, so that Shift does not matter.
        row = [sym, sym] + [X.NoSymbol] * (len(mapping[index]) - 2)
        screen.change_keyboard_mapping(first + index, [row])
    screen.sync()


main()
