#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a notification area minimising only minimises, so the window can come back from the
# taskbar; once a tray host appears, minimising hides to the icon again. Runs on its own X server
# so that the shared one keeps its tray host.
source "$(dirname "$0")/lib.sh"

private_x_without_tray

zepa_start
# A request to minimise only works once the window manager has taken the window on.
wait_for 10 managed || fail "the window manager did not manage the window, state: $(wm_state)"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 iconic || fail "without a tray host the window should be minimised, state: $(wm_state)"
zepa_barrier # the program must not hide it a moment later
iconic || fail "without a tray host the window was hidden, state: $(wm_state)"
xdotool windowactivate "$ZEPA_WIN"
wait_for 10 zepa_mapped || fail "the minimised window did not come back"

# A tray host appears later: the icon docks and minimising hides to it.
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 >/dev/null 2>&1 &
own_tray=$!
wait_for 10 zepa_tray_icon || fail "the icon did not dock when the tray host appeared"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 withdrawn || fail "with a tray host minimising should hide the window, state: $(wm_state)"
eval "$(xdotool getwindowgeometry --shell "$(($(zepa_tray_icon)))")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for 10 zepa_mapped || fail "a left click did not bring the window back"
zepa_pass
