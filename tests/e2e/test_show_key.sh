#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+Alt+V from any program shows the window and, while it is the active one, hides it again,
# also with Num Lock on; the key is set in the settings file (empty: none), and a key another
# program holds is reported once and the program runs on.
source "$(dirname "$0")/lib.sh"
visible() { [ -n "$(zepa_window)" ]; }
hidden() { [ -z "$(zepa_window)" ]; }

zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
xdotool key ctrl+alt+v
wait_for 10 visible || fail "Ctrl+Alt+V did not show the window"
wait_for 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $ZEPA_WIN ]" || fail "the window shown is not the active one"
xdotool key ctrl+alt+v
wait_for 10 hidden || fail "Ctrl+Alt+V did not hide the active window"

xdotool key Num_Lock
xdotool key ctrl+alt+v
wait_for 10 visible || fail "Ctrl+Alt+V with Num Lock on did not show the window"
xdotool key Num_Lock
grep -q 'held by another program' "$ZEPA_TMP/stderr.log" && fail "the key was reported as held"

# A second program (another copy in a folder of its own) finds the key held: said once, not fatal.
other="$ZEPA_TMP/other"
mkdir -p "$other"
cp -r "$APP"/. "$other"/
rm -f "$other/.zepaclip.lock"
"$other/zepaclip" >"$ZEPA_TMP/other.out" 2>"$ZEPA_TMP/other.err" &
other_pid=$!
ZEPA_OWNERS+=("$other_pid")
wait_for 20 grep -q 'held by another program' "$ZEPA_TMP/other.err" || fail "a held key was not reported: $(cat "$ZEPA_TMP/other.err")"
[ "$(grep -c 'held by another program' "$ZEPA_TMP/other.err")" -eq 1 ] || fail "the held key was reported more than once"
kill -0 "$other_pid" || fail "a held key ended the second program"
kill "$other_pid"

# ShowKey set to F9 in the settings file; empty grabs nothing.
zepa_key ctrl+q
wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
ZEPA_PID=""
printf '[Option]\nShowKey=F9\n' >"$INI"
zepa_start
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
xdotool key ctrl+alt+v
xdotool key F9
wait_for 10 visible || fail "F9 set as ShowKey did not show the window"
zepa_key ctrl+q
wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
ZEPA_PID=""
printf '[Option]\nShowKey=\n' >"$INI"
zepa_start
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 hidden || fail "minimising did not hide the window"
xdotool key F9 ctrl+alt+v
zepa_barrier # the keys came first
hidden || fail "with ShowKey empty a key showed the window"
zepa_pass
