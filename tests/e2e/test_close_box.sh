#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's close box leads to the same shutdown as "退出": pictures deleted, icon removed,
# program ended.
source "$(dirname "$0")/lib.sh"

zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
convert -size 24x16 xc:red "$ZEPA_TMP/red.png"
clip_file image/png "$ZEPA_TMP/red.png"
wait_for 10 test -f "$APP/data/image/temp/图像00.bmp" || fail "the picture was not cached"

# The window manager's close asks the window politely (WM_DELETE_WINDOW), as the close box does.
xdotool windowactivate --sync "$ZEPA_WIN"
xdotool key --clearmodifiers alt+F4
wait_for 10 zepa_ended || fail "closing the window did not end the program"
wait "$ZEPA_PID" || fail "the program ended with a failure status"
ZEPA_PID=""
[ "$(cache_files)" -eq 0 ] || fail "cached pictures outlived the program"
zepa_tray_icon >/dev/null && fail "the icon stayed in the tray host after exit"
zepa_pass ended
