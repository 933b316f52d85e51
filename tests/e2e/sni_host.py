#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Registers a StatusNotifierHost with the watcher on the session bus and stays running, as a
panel's tray does, so programs show their icon as an item there. Prints "ready" once registered."""
import os
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
name = f"org.kde.StatusNotifierHost-{os.getpid()}"
Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, None, None)
try:
    bus.call_sync("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                  "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierHost",
                  GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 10000, None)
except GLib.Error as e:
    print(f"watcher: {e.message}", flush=True)
    sys.exit(1)
print("ready", flush=True)
GLib.MainLoop().run()
