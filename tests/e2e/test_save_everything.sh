#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+S archives a text and two pictures: one page in data/text holding the text, one copy per
# picture in data/image, and the picture cache is emptied.
source "$(dirname "$0")/lib.sh"

# The clipboard owners this test starts; they hold no output of the test open and end with it.
OWNERS=()
trap 'kill "${OWNERS[@]}" 2>/dev/null || true; cleanup' EXIT

# Copies a text and waits until the program has fetched it from its owner.
copy_text_and_wait() {
  local log="$ZEPA_TMP/xclip-text.log"
  printf '%s' "$1" | xclip -verbose -selection clipboard -i >"$log" 2>&1 &
  OWNERS+=($!)
  wait_for 10 grep -q 'request number 2' "$log"
}
copy_picture() {
  xclip -quiet -selection clipboard -t image/png -i "$1" >/dev/null 2>&1 &
  OWNERS+=($!)
}
cached() { [ "$(cache_files)" -eq "$1" ]; }

zepa_start
convert -size 8x6 xc:red "$ZEPA_TMP/red.png"
convert -size 5x9 xc:blue "$ZEPA_TMP/blue.png"

copy_text_and_wait "saved by ctrl s" || fail "the text was not fetched"
copy_picture "$ZEPA_TMP/red.png"
wait_for 10 cached 1 || fail "the first picture was not cached"
copy_picture "$ZEPA_TMP/blue.png"
wait_for 10 cached 2 || fail "the second picture was not cached"

zepa_key ctrl+s
pictures_archived() { [ "$(names_matching "$APP/data/image" '^[0-9]\{15\}\.bmp$')" -eq 2 ]; }
wait_for 10 pictures_archived || fail "the pictures were not archived: $(ls "$APP/data/image")"
wait_for 10 cached 0 || fail "the cache still holds $(cache_files) pictures"

pages=$(names_matching "$APP/data/text" '^[0-9]\{14\}\.htm$')
[ "$pages" -eq 1 ] || fail "expected one archive page, found $pages"
grep -q 'saved by ctrl s' "$APP"/data/text/*.htm || fail "the page does not hold the text"
for copy in "$APP"/data/image/*.bmp; do
  size=$(identify -format '%wx%h' "$copy") || fail "$copy is no picture"
  case "$copy:$size" in
    *0.bmp:8x6 | *1.bmp:5x9) ;;
    *) fail "$copy is $size" ;;
  esac
done
zepa_pass
