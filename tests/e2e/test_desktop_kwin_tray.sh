#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On headless KWin with Plasma's StatusNotifierWatcher (kded5's module) on the session bus and a
# host registered there (a panel's tray, which cannot run headless, stands in as a small helper):
# the program's icon registers as an item of its own process with its tooltip; minimised, the
# window hides to it, and Activate (what the panel sends on a left click) shows it again.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop.sh"

[ -e /usr/lib/x86_64-linux-gnu/qt5/plugins/kf5/kded/statusnotifierwatcher.so ] || {
  echo "SKIP: Plasma's StatusNotifierWatcher is not installed (plasma-workspace)" >&2
  exit 77
}
kwin_start xwayland
bus() { as_user gdbus call --session "$@"; }
watcher() {
  bus --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1"
}
as_user_bg kded5
# The watcher is a module of kded5, loaded when asked (at login the panel asks).
watcher_loaded() {
  bus --dest org.kde.kded5 --object-path /kded --method org.kde.kded5.loadModule statusnotifierwatcher >/dev/null 2>&1
  watcher IsStatusNotifierHostRegistered
}
wait_for 30 watcher_loaded || fail "kded5 started no StatusNotifierWatcher: $(bus \
  --dest org.kde.kded5 --object-path /kded --method org.kde.kded5.loadedModules 2>&1)"
install -o "$ZEPA_TEST_USER" -m 755 "$(dirname "$0")/sni_host.py" "$ZEPA_TMP/sni_host.py"
as_user_bg python3 "$ZEPA_TMP/sni_host.py" >"$ZEPA_TMP/host.log" 2>&1
wait_for 10 grep -q '^ready' "$ZEPA_TMP/host.log" || fail "no host registered: $(cat "$ZEPA_TMP/host.log")"
host_ready() { watcher IsStatusNotifierHostRegistered | grep -q true; }
wait_for 10 host_ready || fail "the watcher knows no host"

zepa_start_desktop
items() { watcher RegisteredStatusNotifierItems | grep -o "[^'\"]*/StatusNotifierItem[^'\"]*"; }
wait_for 10 items || fail "no item registered with the watcher"
[ "$(items | wc -l)" -eq 1 ] || fail "more than one item: $(items)"
item=$(items)
service=${item%%/*} path=/${item#*/}
owner_pid=$(bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" | sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
[ "$owner_pid" = "$ZEPA_PID" ] || fail "the item belongs to process $owner_pid, not the program ($ZEPA_PID)"
item_get() {
  bus --dest "$service" --object-path "$path" --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem "$1"
}
item_get ToolTip | grep -q 'Zepa超级剪贴板' || fail "the item's tooltip is $(item_get ToolTip)"

# KWin minimises the window; the program hides it to the tray (KWin then lists it no more).
window_js='var l = workspace.clientList(); for (var i = 0; i < l.length; ++i) if (l[i].caption == "'"$ZEPA_TITLE"'")'
kwin_eval "$window_js { l[i].minimized = true; return \"minimised\"; } return \"none\";" | grep -q minimised ||
  fail "KWin found no window to minimise"
hidden() { ! desktop_has_window "$ZEPA_TITLE"; }
wait_for 10 hidden || fail "minimising did not hide the window"

bus --dest "$service" --object-path "$path" --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null ||
  fail "the item refused Activate"
wait_for 10 desktop_has_window "$ZEPA_TITLE" || fail "Activate did not bring the window back"
shown() { kwin_eval "$window_js return l[i].minimized ? \"minimised\" : \"shown\"; return \"none\";" | grep -q shown; }
wait_for 10 shown || fail "the window came back minimised"
zepa_pass
