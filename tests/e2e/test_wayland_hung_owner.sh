#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On sway with XWayland: while an owner that never sends its text holds the clipboard, the
# window answers a key at once (Ctrl+O opens the options), and a later copy is captured.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

sway_start enable
zepa_start_wayland

HANG_LOG="$ZEPA_TMP/hang.log"
hang_owner "$HANG_LOG"
wait_for 10 grep -q '^asked text/plain' "$HANG_LOG" || fail "the program did not ask for the text"

as_user swaymsg -q '[class="zepaclip"] focus'
wait_for 10 focused_is zepaclip || fail "the window did not get the focus"
options_shown() { as_user xdotool search --onlyvisible --name '^选项$' | grep -q .; }
start=$(date +%s%N)
as_user xdotool key --clearmodifiers ctrl+o
wait_for 10 options_shown || fail "the options dialog did not open"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "options dialog shown after ${elapsed_ms} ms while the owner hangs"
# Reading gives up after 2 s without progress; the window must not have waited for that.
[ "$elapsed_ms" -lt 1000 ] || fail "the window answered after ${elapsed_ms} ms"
as_user xdotool key --clearmodifiers Escape
options_gone() { ! options_shown; }
wait_for 10 options_gone || fail "the options dialog did not close"

convert -size 15x9 xc:blue "$ZEPA_TMP/blue.png"
chown "$ZEPA_TEST_USER" "$ZEPA_TMP/blue.png"
as_user wl-copy --type image/png <"$ZEPA_TMP/blue.png"
cache="$APP/data/image/temp/图像00.bmp"
wait_for 10 test -s "$cache" || fail "the copy after the hanging owner was not captured"
[ "$(identify -format '%wx%h' "$cache")" = "15x9" ] || fail "图像00.bmp is not the later picture"
zepa_running || fail "the program ended"
