# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""mutter_input.py COMMANDS DONE: keys and clicks sent through GNOME's mutter
to whatever window it gives them to, as a remote desktop does (its
RemoteDesktop D-Bus interface, on the session bus of DBUS_SESSION_BUS_ADDRESS).
Native Wayland clients take no input from X tools; this is the way in.

It runs for the whole test: the seat has a keyboard and a pointer only while
a session lasts, as a desktop's seat has them from the start. Each line read
from the FIFO COMMANDS is a list of actions, split as a shell splits words;
once they are sent, a line "done" is added to the file DONE. It prints
"ready" once the session runs, and ends at a line "quit".

An action is one of
  key NAME[+NAME...]   a key combination (alt+F4, ctrl+a, F5, Return, space)
  type TEXT            ASCII text, one key after another
  move X Y             the pointer to X,Y of the screen
  click                the left button pressed and released
Exits 1 with a message when mutter refuses.
"""

import os
import shlex
import sys
import time

import dbus

NAMED_KEYSYMS = {
    "alt": 0xFFE9, "ctrl": 0xFFE3, "shift": 0xFFE1,
    "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "space": 0x20,
    "BackSpace": 0xFF08,
}
for number in range(1, 13):
    NAMED_KEYSYMS["F%d" % number] = 0xFFBE + number - 1

BTN_LEFT = 0x110
# Between two events, so that the client sees each on its own.
EVENT_GAP = 0.03


def keysym(name):
    if name in NAMED_KEYSYMS:
        return NAMED_KEYSYMS[name]
    if len(name) == 1 and 0x20 <= ord(name) < 0x7F:
        return ord(name)
    raise ValueError("no key named %r" % name)


def send_key(session, sym, pressed):
    session.NotifyKeyboardKeysym(dbus.UInt32(sym), pressed)
    time.sleep(EVENT_GAP)


def run(session, words):
    while words:
        action = words.pop(0)
        if action == "key":
            syms = [keysym(name) for name in words.pop(0).split("+")]
            for sym in syms:
                send_key(session, sym, True)
            for sym in reversed(syms):
                send_key(session, sym, False)
        elif action == "type":
            for char in words.pop(0):
                send_key(session, keysym(char), True)
                send_key(session, keysym(char), False)
        elif action == "move":
            x, y = float(words.pop(0)), float(words.pop(0))
            # Without a screen cast there is no absolute motion: into the
            # top-left corner, where the screen stops the pointer, and on
            # from there.
            session.NotifyPointerMotionRelative(-100000.0, -100000.0)
            time.sleep(EVENT_GAP)
            session.NotifyPointerMotionRelative(x, y)
            time.sleep(EVENT_GAP)
        elif action == "click":
            session.NotifyPointerButton(BTN_LEFT, True)
            time.sleep(EVENT_GAP)
            session.NotifyPointerButton(BTN_LEFT, False)
            time.sleep(EVENT_GAP)
        else:
            raise ValueError("unknown action %r" % action)


def main(commands, done):
    bus = dbus.SessionBus()
    manager = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                             "org.gnome.Mutter.RemoteDesktop")
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", manager.CreateSession()),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    print("ready", flush=True)
    try:
        # Opened for writing too, so that a writer closing it is no end.
        with os.fdopen(os.open(commands, os.O_RDWR), "r", encoding="utf-8") as source:
            for line in source:
                if line.strip() == "quit":
                    break
                run(session, shlex.split(line))
                with open(done, "a", encoding="utf-8") as sink:
                    sink.write("done\n")
    finally:
        session.Stop()


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except (dbus.DBusException, ValueError) as error:
        sys.exit("mutter_input.py: %s" % error)
