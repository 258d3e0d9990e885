# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""notification_service.py FILE: a stand-in for the desktop's notification
service (org.freedesktop.Notifications) on the session bus it is started
on, as GNOME's shell, KDE's Plasma and the small daemons answer it: Notify
returns a new number. Each notification is written to FILE as one line of
JSON (the application's name, the icon, the summary, the body, the hints
and the timeout), flushed at once. Prints "ready" once it owns the name;
runs until it is killed."""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Service(dbus.service.Object):
    def __init__(self, bus, path, out):
        super().__init__(bus, path)
        self.out = out
        self.last = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        self.last += 1
        self.out.write(json.dumps({
            "app_name": str(app_name), "replaces_id": int(replaces_id), "app_icon": str(app_icon),
            "summary": str(summary), "body": str(body), "actions": [str(a) for a in actions],
            "hints": {str(k): str(v) for k, v in hints.items()}, "timeout": int(timeout),
        }, ensure_ascii=False) + "\n")
        self.out.flush()
        return dbus.UInt32(self.last)

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(INTERFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "migunok tests", "1.0", "1.2")

    @dbus.service.method(INTERFACE, in_signature="u", out_signature="")
    def CloseNotification(self, number):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    out = open(sys.argv[1], "a", encoding="utf-8")
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    Service(bus, "/org/freedesktop/Notifications", out)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


main()
