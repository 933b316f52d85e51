#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives a headless GNOME Shell's seat a keyboard (and a pointer): a remote-desktop session that
has sent one key and one motion. Stays running; the seat keeps them while it does."""
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(path, iface, method, args=None, reply=None):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, iface, method, args,
                         GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, 10000, None)


try:
    session = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                   "CreateSession", None, "(o)")[0]
    iface = "org.gnome.Mutter.RemoteDesktop.Session"
    call(session, iface, "Start")
    for pressed in (True, False):
        call(session, iface, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (42, pressed)))  # Shift
    call(session, iface, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (1.0, 1.0)))
except GLib.Error as e:
    print(f"remote desktop: {e.message}", flush=True)
    sys.exit(1)
print("ready", flush=True)
GLib.MainLoop().run()
