#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a 2x screen (QT_SCALE_FACTOR=2) a picture at its original size is drawn one picture pixel per
# screen pixel: a 40x30 checkerboard of pure red and blue shows as exactly 600 red and 600 blue
# screen pixels (drawn doubled it would be 2400 each). Stretched, it fills the whole picture box.
# Set ZEPA_SHOTS to a folder to keep the screenshot of the picture page.
source "$(dirname "$0")/lib.sh"
export QT_SCALE_FACTOR=2

convert -size 2x2 xc:red -fill blue -draw 'point 1,0' -draw 'point 0,1' "$ZEPA_TMP/cell.png"
convert -size 40x30 tile:"$ZEPA_TMP/cell.png" "$ZEPA_TMP/checks.png"

window_shot() { import -window "$ZEPA_WIN" "$ZEPA_TMP/window.png"; }
exact() { convert "$ZEPA_TMP/window.png" -alpha off -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:round(mean*w*h)]' info:; }
# Pixels of the picture's colours and their blends: no green, some red or blue.
picture_like() { convert "$ZEPA_TMP/window.png" -alpha off -fx 'g<0.05 && max(r,b)>0.3' -format '%[fx:round(mean*w*h)]' info:; }
shown_windows() { xdotool search --onlyvisible --pid "$ZEPA_PID" 2>/dev/null | wc -l; }
menu_open() { [ "$(shown_windows)" -gt "$WINDOWS" ]; }
shown_at_own_size() { window_shot && [ "$(exact red)" -eq 600 ] && [ "$(exact blue)" -eq 600 ]; }
shown_stretched() { window_shot && [ "$(picture_like)" -ge $((BASELINE + 200000)) ]; }

zepa_start
WINDOWS=$(shown_windows)
window_shot
BASELINE=$(picture_like)
clip_file image/png "$ZEPA_TMP/checks.png"
wait_for 10 test -s "$APP/data/image/temp/图像00.bmp" || fail "the picture was not captured"

zepa_key alt+v # 视图, then its second item 图片数据
wait_for 5 menu_open || fail "the 视图 menu did not open"
xdotool key Down Return
wait_for 10 shown_at_own_size || fail "not one picture pixel per screen pixel: $(exact red) red, $(exact blue) blue"
[ -n "${ZEPA_SHOTS:-}" ] && import -window root "$ZEPA_SHOTS/picture-page-2x.png"

zepa_key alt+s # 设置, then 缩放图像以显示全部 (the fourth item; the first is active)
wait_for 5 menu_open || fail "the 设置 menu did not open"
xdotool key Down Down Down Return
wait_for 10 shown_stretched || fail "the stretched picture does not fill the box: $(picture_like) pixels, $BASELINE before"
zepa_pass
