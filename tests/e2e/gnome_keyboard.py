#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Readies a headless GNOME Shell for clipboard tests. Its seat has no keyboard (and no pointer)
until a remote-desktop session has sent one key and one motion; this helper stays running, so
the seat keeps them while it does. And the shell starts in its overview, where the keyboard
focus is the shell's own: no window, so no client, may take the clipboard there. The helper
waits for the overview and leaves it with Escape, as a user would."""
import sys
import time

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(name, path, iface, method, args=None, reply=None):
    return bus.call_sync(name, path, iface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def overview_active():
    try:
        return call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive")), "(v)")[0]
    except GLib.Error:
        return None  # the shell is not on the bus yet


def wait_until(check, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.05)
    return False


try:
    rd = "org.gnome.Mutter.RemoteDesktop"
    session = call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession", None, "(o)")[0]
    iface = rd + ".Session"
    call(rd, session, iface, "Start")

    def key(keysym):
        for pressed in (True, False):
            call(rd, session, iface, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    key(0xFFE1)  # Shift
    call(rd, session, iface, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (1.0, 1.0)))
    # The overview comes once start-up is complete; if it never does there is nothing to leave.
    # Start-up may show it again just after it was left, so it must stay closed a while.
    if wait_until(lambda: overview_active() is True, 20):
        end = time.monotonic() + 20
        closed_since = None
        sent = 0.0
        while time.monotonic() < end:
            if overview_active() is False:
                closed_since = closed_since or time.monotonic()
                if time.monotonic() - closed_since >= 1.5:
                    break
            else:
                closed_since = None
                if time.monotonic() - sent > 0.5:  # the overview takes a moment to close
                    key(0xFF1B)  # Escape
                    sent = time.monotonic()
            time.sleep(0.1)
        else:
            print("the overview did not close", flush=True)
            sys.exit(1)
        print("left the overview", flush=True)
    else:
        print(f"no overview (OverviewActive: {overview_active()})", flush=True)
except GLib.Error as e:
    print(f"remote desktop: {e.message}", flush=True)
    sys.exit(1)
print("ready", flush=True)
GLib.MainLoop().run()
