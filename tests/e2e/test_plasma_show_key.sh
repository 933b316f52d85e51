#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where Plasma's global-shortcut service runs, the show key is registered there (the real
# service, on a session bus and X server of the test's own) instead of grabbed: the key pressed
# shows and hides the window, the service can invoke it, a restarted service gets the key back, a
# key another program holds is reported once, and a key changed in the settings file replaces the
# one the service stored.
source "$(dirname "$0")/lib.sh"
command -v kglobalaccel5 >/dev/null || {
  echo "SKIP: kglobalaccel5 is not installed"
  exit 77
}

private_x_without_tray
bus_log="$ZEPA_TMP/bus.log"
dbus-daemon --session --nofork --address="unix:path=$ZEPA_TMP/bus" >"$bus_log" 2>&1 &
ZEPA_OWNERS+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$ZEPA_TMP/bus"
wait_for 10 test -S "$ZEPA_TMP/bus" || fail "no private session bus: $(cat "$bus_log")"

service_pid=""
start_service() {
  # KDE_DEBUG: a crash ends the service rather than starting a crash reporter.
  KDE_DEBUG=1 QT_QPA_PLATFORM=xcb kglobalaccel5 >>"$ZEPA_TMP/kglobalaccel.log" 2>&1 &
  service_pid=$!
  ZEPA_OWNERS+=("$service_pid")
  wait_for 20 gdbus call --session --dest org.freedesktop.DBus --object-path / \
    --method org.freedesktop.DBus.GetNameOwner org.kde.kglobalaccel ||
    fail "the shortcut service did not start: $(tail -n 5 "$ZEPA_TMP/kglobalaccel.log")"
}
accel() {
  gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
    --method "org.kde.KGlobalAccel.$1" "${@:2}"
}
ACTION="['zepaclip','toggle','Zepa超级剪贴板','显示主窗口']"
# The keys in use for our action, as the service lists them (Qt key codes: Ctrl+Alt+V is
# 0x0c000056 = 201326678).
keys_in_use() { accel shortcut "$ACTION"; }
keys_are() { [ "$(keys_in_use)" = "$1" ]; }
visible() { [ -n "$(zepa_window)" ]; }
hidden() { [ -z "$(zepa_window)" ]; }
stop_program() {
  kill "$ZEPA_PID"
  wait "$ZEPA_PID" 2>/dev/null || true
  ZEPA_PID=""
}

start_service
zepa_start
# The service grabs a key on the X server a moment after it has stored it; a key pressed before
# then reaches nobody, as it would for a person, who presses again.
press_until_visible() {
  local tries=0
  while [ $tries -lt 10 ]; do
    tries=$((tries + 1))
    xdotool key "$1"
    wait_for 1 visible && return 0
  done
  return 1
}

wait_for 10 keys_are '([201326678],)' || fail "Ctrl+Alt+V was not registered: $(keys_in_use 2>&1)"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
zepa_barrier # the program has seen it too
press_until_visible ctrl+alt+v || fail "Ctrl+Alt+V through the service did not show the window"
wait_for 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $ZEPA_WIN ]" || fail "the window shown is not the active one"
xdotool key ctrl+alt+v
wait_for 10 hidden || fail "Ctrl+Alt+V through the service did not put the active window away"
gdbus call --session --dest org.kde.kglobalaccel --object-path /component/zepaclip \
  --method org.kde.kglobalaccel.Component.invokeShortcut toggle >/dev/null
wait_for 10 visible || fail "the shortcut invoked by the service did not show the window"
# The service holds the key; a grab of our own beside it would have found it taken.
grep -q 'held by another program\|shortcut service failed' "$ZEPA_TMP/stderr.log" &&
  fail "the key was reported: $(cat "$ZEPA_TMP/stderr.log")"

# A restarted service knows nothing of us until we register again.
kill "$service_pid"
wait "$service_pid" 2>/dev/null || true
start_service
wait_for 10 keys_are '([201326678],)' || fail "the key was not registered with the restarted service: $(keys_in_use 2>&1)"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
zepa_barrier # the program has seen it too
press_until_visible ctrl+alt+v || fail "Ctrl+Alt+V did not show the window after the service restarted"
stop_program

# Another program holds Ctrl+Alt+Y; the settings file now asks for it: said once, not fatal.
other="['other','act','Other','Act']"
accel doRegister "$other" >/dev/null
[ "$(accel setShortcut "$other" "[$((0x0c000059))]" 2)" = "([$((0x0c000059))],)" ] || fail "the other program did not get Ctrl+Alt+Y"
printf '[Option]\nShowKey=Ctrl+Alt+Y\n' >"$INI"
zepa_start
wait_for 10 grep -q 'held by another program' "$ZEPA_TMP/stderr.log" || fail "a held key was not reported: $(cat "$ZEPA_TMP/stderr.log")"
zepa_barrier # nothing more to come
[ "$(grep -c 'held by another program' "$ZEPA_TMP/stderr.log")" -eq 1 ] || fail "the held key was reported more than once"
zepa_running || fail "a held key ended the program"
stop_program

# A key changed in the settings file replaces the one stored with the service.
printf '[Option]\nShowKey=F9\n' >"$INI"
zepa_start
wait_for 10 keys_are "([$((0x01000038))],)" || fail "F9 from the settings file was not set: $(keys_in_use 2>&1)"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
zepa_barrier # the program has seen it too
press_until_visible F9 || fail "F9 set as ShowKey did not show the window"
zepa_pass
