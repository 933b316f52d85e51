#!/usr/bin/env bash
# Ctrl+R switches monitoring off and on again; changes made while it is off are not fetched.
source "$(dirname "$0")/lib.sh"

convert -size 12x12 xc:green "$ZEPA_TMP/while-off.png"
convert -size 25x5 xc:red "$ZEPA_TMP/after.png"
zepa_start

zepa_key ctrl+r
clip_file image/png "$ZEPA_TMP/while-off.png"
sleep 0.5 # pace: nothing is read while monitoring is off, so there is nothing to wait for
! grep -q "request 2 of" "$XCLIP_LOG" || fail "the clipboard was read while monitoring was off"

zepa_key ctrl+r
clip_file image/png "$ZEPA_TMP/after.png"
wait_for 10 test -s "$APP/data/image/temp/图像00.bmp" || fail "no capture after switching on again"
[ "$(identify -format '%wx%h' "$APP/data/image/temp/图像00.bmp")" = 25x5 ] ||
  fail "图像00.bmp is not the picture copied after switching on"
[ "$(cache_files)" -eq 1 ] || fail "expected one cached picture, found $(cache_files)"
zepa_running || fail "the program ended"
