#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The icon is docked after start, minimising hides the window, only a left click on the icon
# brings it back, and "退出" (Ctrl+Q) removes the icon and ends the program.
source "$(dirname "$0")/lib.sh"

zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
icon=$(zepa_tray_icon)
[ "$(zepa_tray_icon | wc -l)" -eq 1 ] || fail "more than one icon docked"

click_icon() {
  eval "$(xdotool getwindowgeometry --shell "$((icon))")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$1"
}

# Resting the pointer on the icon shows its tooltip (its text is checked by the unit tests).
tooltip_shown() {
  local w
  for w in $(xdotool search --onlyvisible --class zepaclip); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
  done
  return 1
}
eval "$(xdotool getwindowgeometry --shell "$((icon))")"
xdotool mousemove $((X + 3)) $((Y + 3)) sleep 0.2 mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
wait_for 10 tooltip_shown || fail "no tooltip over the icon"
xdotool mousemove 600 500

xdotool windowminimize "$ZEPA_WIN"
wait_for 10 bash -c "! xwininfo -id $ZEPA_WIN | grep -q IsViewable" || fail "minimising did not hide the window"
zepa_tray_icon >/dev/null || fail "the icon went away with the window"

# The right button opens the menu (closed again with Escape), the middle one does nothing.
click_icon 3
wait_for 10 zepa_popup_open || fail "a right click opened no menu"
xdotool key Escape
wait_for 10 zepa_popup_closed || fail "Escape left the menu open"
click_icon 2
zepa_barrier # the clicks came first: the window must have stayed hidden
zepa_mapped && fail "a right or middle click brought the window back"

click_icon 1
wait_for 10 zepa_mapped || fail "a left click did not bring the window back"
[ "$(xprop -id "$ZEPA_WIN" WM_STATE | grep -c 'window state: Normal')" -eq 1 ] || fail "not in the normal state"

zepa_key ctrl+q
wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
wait "$ZEPA_PID" || fail "the program ended with a failure status"
ZEPA_PID=""
zepa_tray_icon >/dev/null && fail "the icon stayed in the tray host after exit"
zepa_pass ended
