#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+R switches monitoring off and on again; changes made while it is off are not fetched.
source "$(dirname "$0")/lib.sh"

convert -size 12x12 xc:green "$ZEPA_TMP/while-off.png"
convert -size 25x5 xc:red "$ZEPA_TMP/after.png"
zepa_start

zepa_key ctrl+r
clip_file image/png "$ZEPA_TMP/while-off.png"
off_log=$XCLIP_LOG

zepa_key ctrl+r
clip_file image/png "$ZEPA_TMP/after.png"
wait_for 10 test -s "$APP/data/image/temp/图像00.bmp" || fail "no capture after switching on again"
# The change made while monitoring was off came before this capture: it was never read.
! grep -q "request 2 of" "$off_log" || fail "the clipboard was read while monitoring was off"
[ "$(identify -format '%wx%h' "$APP/data/image/temp/图像00.bmp")" = 25x5 ] ||
  fail "图像00.bmp is not the picture copied after switching on"
[ "$(cache_files)" -eq 1 ] || fail "expected one cached picture, found $(cache_files)"
zepa_pass
