#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One change that offers a text and a picture together gives one entry in each history.
source "$(dirname "$0")/lib.sh"

printf '[Option]\nAutoSave=True\n' >"$INI"
convert -size 30x16 xc:blue "$ZEPA_TMP/blue.png"
zepa_start

owner_offer --text "一起 together" --image "$ZEPA_TMP/blue.png"
owner_served text/plain || fail "the text was not read"
wait_for 10 test -s "$APP/data/image/temp/图像00.bmp" || fail "the picture was not cached"
[ "$(identify -format '%wx%h' "$APP/data/image/temp/图像00.bmp")" = 30x16 ] || fail "wrong picture cached"

# The text history holds the text as its first entry: 99 more texts fill it and it is archived.
copy_texts "text " 2 100
wait_for 10 text_pages_at_least 1 || fail "no archive page"
expected=("一起 together")
for i in $(seq 2 100); do expected+=("text $i"); done
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "${expected[@]}") || fail "page content differs"

[ "$(cache_files)" -eq 1 ] || fail "expected one cached picture, found $(cache_files)"
zepa_pass
