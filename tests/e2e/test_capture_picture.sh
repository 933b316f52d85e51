#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# PNG pictures copied in another program land in the image cache as BMP files named by label;
# what is on the clipboard at start is not taken, and transparent parts are cached on white.
source "$(dirname "$0")/lib.sh"

convert -size 11x11 xc:green "$ZEPA_TMP/before.png"
convert -size 37x23 xc:red "$ZEPA_TMP/red.png"
convert -size 20x10 xc:'rgba(255,0,0,0)' -fill blue -draw 'point 19,9' "$ZEPA_TMP/clear.png"

clip_file image/png "$ZEPA_TMP/before.png"
zepa_start

cache() { echo "$APP/data/image/temp/图像$1.bmp"; }
# "BM" file header and the picture's size.
geometry() { echo "$(head -c 2 "$1") $(identify -format '%wx%h' "$1")"; }
pixel() { convert "$1" -format "%[pixel:p{$2}]" info:; }

clip_file image/png "$ZEPA_TMP/red.png"
wait_for 10 test -s "$(cache 00)" || fail "no cache file for the first picture"
xclip_served 1 || fail "the picture was not read"
[ "$(geometry "$(cache 00)")" = "BM 37x23" ] || fail "图像00.bmp is $(geometry "$(cache 00)")"
[ "$(pixel "$(cache 00)" 5,5)" = "srgb(255,0,0)" ] || fail "图像00.bmp is not red"

clip_file image/png "$ZEPA_TMP/clear.png"
wait_for 10 test -s "$(cache 01)" || fail "no cache file for the second picture"
[ "$(geometry "$(cache 01)")" = "BM 20x10" ] || fail "图像01.bmp is $(geometry "$(cache 01)")"
[ "$(pixel "$(cache 01)" 0,0)" = "srgb(255,255,255)" ] || fail "transparent part cached as $(pixel "$(cache 01)" 0,0)"
[ "$(pixel "$(cache 01)" 19,9)" = "srgb(0,0,255)" ] || fail "opaque part cached as $(pixel "$(cache 01)" 19,9)"

[ "$(cache_files)" -eq 2 ] || fail "expected two cache files, found $(cache_files)"
zepa_pass
