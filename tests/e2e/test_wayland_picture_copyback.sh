#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On sway with XWayland (the window on XWayland, a Wayland window focused): a text copied with
# wl-copy and put back with "复制到当前页到剪贴板" is what wl-paste reads, and a PNG copied with
# wl-copy reaches the picture cache.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

sway_start enable
zepa_start_wayland
flower_focus

text="back again 复制回来"
wl_copy_read "$text" || fail "the text was not read"
as_user wl-copy --clear
pasted() { as_user wl-paste --no-newline 2>/dev/null; }
no_selection() { ! pasted >/dev/null; }
wait_for 10 no_selection || fail "the clipboard was not emptied"

# The menu 数据 (Alt+D), its sixth item.
as_user swaymsg -q '[class="zepaclip"] focus'
wait_for 10 focused_is zepaclip || fail "the window did not get the focus"
as_user xdotool key --clearmodifiers alt+d Down Down Down Down Down Return
pasted_is() { [ "$(pasted)" = "$1" ]; }
wait_for 10 pasted_is "$text" || fail "wl-paste reads '$(pasted)' after the copy-back"

as_user swaymsg -q '[app_id="org.freedesktop.weston.flower"] focus'
wait_for 10 focused_is org.freedesktop.weston.flower || fail "weston-flower did not get the focus back"
convert -size 37x23 xc:red "$ZEPA_TMP/red.png"
chown "$ZEPA_TEST_USER" "$ZEPA_TMP/red.png"
as_user wl-copy --type image/png <"$ZEPA_TMP/red.png"
cache="$APP/data/image/temp/图像00.bmp"
wait_for 10 test -s "$cache" || fail "no cache file for the picture"
[ "$(head -c 2 "$cache") $(identify -format '%wx%h' "$cache")" = "BM 37x23" ] || fail "图像00.bmp is not the 37x23 picture"
zepa_running || fail "the program ended"
