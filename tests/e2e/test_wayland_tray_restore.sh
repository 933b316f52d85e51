#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On sway with swaybar, whose tray is a StatusNotifierWatcher and host on the session bus: the
# program's icon registers there as an item of the program's own process with its tooltip;
# minimised, the window hides to it; the middle click and the menu request leave it hidden, and
# Activate (what a host sends on a left click) shows it again.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

sway_start enable tray
bus() { as_user gdbus call --session "$@"; }
watcher() {
  bus --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1"
}
# The program chooses its kind of tray icon when it starts: the host must be there before.
host_ready() { watcher IsStatusNotifierHostRegistered | grep -q true; }
wait_for 20 host_ready || fail "swaybar registered no tray host: $(tail -n 5 "$ZEPA_TMP/sway.log")"

zepa_start_wayland
# Items as the watcher lists them: "BUS-NAME/OBJECT-PATH".
items() { watcher RegisteredStatusNotifierItems | grep -o "[^'\"]*/StatusNotifierItem[^'\"]*"; }
wait_for 10 items || fail "no item registered with the watcher"
[ "$(items | wc -l)" -eq 1 ] || fail "more than one item: $(items)"
item=$(items)
service=${item%%/*} path=/${item#*/}
owner_pid=$(bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" | sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
[ "$owner_pid" = "$ZEPA_PID" ] || fail "the item belongs to process $owner_pid, not the program ($ZEPA_PID)"
item_call() { bus --dest "$service" --object-path "$path" --method "org.kde.StatusNotifierItem.$1" 0 0; }
item_get() {
  bus --dest "$service" --object-path "$path" --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem "$1"
}
item_get ToolTip | grep -q 'Zepa超级剪贴板' || fail "the item's tooltip is $(item_get ToolTip)"
item_get IconPixmap | grep -q '32, 32' || fail "the item has no 32x32 icon: $(item_get IconPixmap | head -c 200)"

# sway minimises an XWayland window only while another window has the focus.
flower_focus
win=$(as_user xdotool search --name "^${ZEPA_TITLE}\$" | head -n 1)
[ -n "$win" ] || fail "the window is not on XWayland"
wm_state() { as_user xprop -id "$win" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
as_user xdotool windowminimize "$win"
hidden() { lacks_window "$ZEPA_TITLE"; }
wait_for 10 hidden || fail "minimising did not hide the window (state: $(wm_state))"
[ "$(items)" = "$item" ] || fail "the item changed while the window is hidden: $(items)"

# What a host sends for the middle button and for a menu does nothing.
item_call SecondaryActivate >/dev/null || fail "the item refused SecondaryActivate"
item_call ContextMenu >/dev/null 2>&1 || true # Qt's item may answer that it has no menu
convert -size 5x4 xc:green "$ZEPA_TMP/later.png"
chown "$ZEPA_TEST_USER" "$ZEPA_TMP/later.png"
as_user wl-copy --type image/png <"$ZEPA_TMP/later.png"
wait_for 10 test -s "$APP/data/image/temp/图像00.bmp" || fail "a later copy was not captured"
hidden || fail "a middle click or a menu request brought the window back"

item_call Activate >/dev/null || fail "the item refused Activate"
wait_for 10 has_window "$ZEPA_TITLE" || fail "Activate did not bring the window back"
[ "$(wm_state)" = Normal ] || fail "the window came back in the state $(wm_state)"
zepa_pass
