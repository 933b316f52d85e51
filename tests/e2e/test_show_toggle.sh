#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --show starts a copy when none runs; --toggle hides the active window to the tray and brings it
# back; --hidden starts with the icon only, and --toggle or --show bring the window up.
source "$(dirname "$0")/lib.sh"
zepa_install

# toggle_until CONDITION...: runs --toggle and prints the milliseconds from its start until the
# condition holds (polled every 10 ms), for the log.
toggle_until() {
  local start=$EPOCHREALTIME
  timeout 5 "$APP/zepaclip" --toggle || fail "--toggle ended with a failure status"
  until "$@" >/dev/null 2>&1; do
    (($(date +%s) - ${start%.*} > 10)) && return 1
    sleep 0.01
  done
  echo "$(((${EPOCHREALTIME/./} - ${start/./}) / 1000))"
}
visible() { [ -n "$(zepa_window)" ]; }
hidden() { [ -z "$(zepa_window)" ]; }

# No copy runs: --show becomes the running copy.
"$APP/zepaclip" --show >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
ZEPA_PID=$!
wait_for 20 zepa_window || fail "--show with no running copy did not start one"
ZEPA_WIN=$(zepa_window)
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
xdotool windowactivate --sync "$ZEPA_WIN"

ms=$(toggle_until hidden) || fail "--toggle did not hide the active window"
echo "hidden ${ms} ms after --toggle"
zepa_running || fail "the program ended"
zepa_tray_icon >/dev/null || fail "the icon went away with the window"

ms=$(toggle_until visible) || fail "--toggle did not bring the hidden window back"
echo "shown ${ms} ms after --toggle"

# Behind another window it is not the active one: --toggle raises it instead of hiding it.
xmessage -geometry 900x700+0+0 -title cover "cover" &
ZEPA_OWNERS+=($!)
wait_for 10 xdotool search --name '^cover$' || fail "no covering window"
xdotool windowactivate --sync "$(xdotool search --name '^cover$' | head -n 1)"
timeout 5 "$APP/zepaclip" --toggle || fail "--toggle ended with a failure status"
wait_for 5 bash -c "[ \"\$(xdotool getactivewindow)\" = $ZEPA_WIN ]" || fail "--toggle did not bring the covered window to the front"
zepa_mapped || fail "--toggle hid a window that was not the active one"

xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
timeout 5 "$APP/zepaclip" --show || fail "--show ended with a failure status"
wait_for 10 visible || fail "--show did not bring the window back"
[ "$(xdotool search --name "^${ZEPA_TITLE}\$" | wc -l)" -eq 1 ] || fail "a second main window was created"

zepa_key ctrl+q
wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
ZEPA_PID=""

# --hidden: the icon only; the window comes at --toggle.
"$APP/zepaclip" --hidden >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
ZEPA_PID=$!
wait_for 20 zepa_tray_icon || fail "--hidden docked no icon"
zepa_barrier # the start is over once a capture is done: the window had its chance to appear
hidden || fail "--hidden showed the window"
ms=$(toggle_until visible) || fail "--toggle did not show the window of a hidden start"
echo "shown ${ms} ms after --toggle from a hidden start"
zepa_pass
