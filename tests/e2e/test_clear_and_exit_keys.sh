#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+D deletes the cached pictures and keeps the program running; Ctrl+Q deletes them too and
# ends the program.
source "$(dirname "$0")/lib.sh"

zepa_start
convert -size 24x16 xc:red "$ZEPA_TMP/red.png"
convert -size 24x16 xc:blue "$ZEPA_TMP/blue.png"
cache="$APP/data/image/temp"

clip_file image/png "$ZEPA_TMP/red.png"
wait_for 10 test -f "$cache/图像00.bmp" || fail "the picture was not cached as 图像00.bmp"
# A file of the user's in the cache folder that is no picture entry stays.
echo keep >"$cache/notes.txt"

zepa_key ctrl+d
wait_for 10 bash -c "[ \$(ls '$cache' | grep -c '\\.bmp\$') -eq 0 ]" || fail "Ctrl+D left cached pictures"
zepa_running || fail "Ctrl+D ended the program"

# Numbering starts again at 00.
clip_file image/png "$ZEPA_TMP/blue.png"
wait_for 10 test -f "$cache/图像00.bmp" || fail "the next picture after Ctrl+D was not 图像00.bmp"
[ "$(cache_files)" -eq 1 ] || fail "expected exactly one cached picture, found $(cache_files)"

zepa_key ctrl+q
wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
wait "$ZEPA_PID" || fail "the program ended with a failure status"
ZEPA_PID=""
[ "$(cache_files)" -eq 0 ] || fail "cached pictures outlived the program"
[ -f "$cache/notes.txt" ] || fail "a file that is no picture was deleted"
zepa_pass ended
