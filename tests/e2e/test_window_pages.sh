#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window on a real X server: a captured text shows on the text page, a captured
# picture on the picture page (chosen through the 视图 menu), and neither page is blank.
# Set ZEPA_SHOTS to a folder to keep the screenshots.
source "$(dirname "$0")/lib.sh"

PICTURE_COLOUR="#e0208f"
convert -size 120x80 "xc:$PICTURE_COLOUR" -fill "#20a0e0" -draw "rectangle 0,60 119,79" "$ZEPA_TMP/picture.png"

# count_colour FILE COLOUR: how many pixels of FILE have exactly COLOUR.
count_colour() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}
unique_colours() { identify -format %k "$1"; }
# diff_pixels A B: how many pixels differ between two screenshots.
diff_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
shot() {
  import -window "$ZEPA_WIN" "$ZEPA_TMP/$1.png"
  [ -n "${ZEPA_SHOTS:-}" ] && cp "$ZEPA_TMP/$1.png" "$ZEPA_SHOTS/" || true
}
picture_cached() { [ "$(cache_files)" -ge 1 ]; }
text_on_screen() {
  shot text-page
  [ "$(diff_pixels "$ZEPA_TMP/empty.png" "$ZEPA_TMP/text-page.png")" -ge 300 ]
}
picture_on_screen() {
  shot picture-page
  [ "$(count_colour "$ZEPA_TMP/picture-page.png" "$PICTURE_COLOUR")" -ge 5000 ]
}

zepa_start
shot empty
# xclip stays behind to serve the clipboard: keep it off the test's output, or ctest waits for it.
clip_text "剪贴板里的一段文字 The quick brown fox jumps over the lazy dog" >/dev/null 2>&1
wait_for 10 text_on_screen || fail "the captured text did not show"
clip_file image/png "$ZEPA_TMP/picture.png" >/dev/null 2>&1
wait_for 10 picture_cached || fail "the picture was not captured"

shot text-page
colours=$(unique_colours "$ZEPA_TMP/text-page.png")
[ "$colours" -ge 40 ] || fail "the text page looks blank ($colours colours)"
[ "$(count_colour "$ZEPA_TMP/text-page.png" "$PICTURE_COLOUR")" -eq 0 ] || fail "the picture shows on the text page"

# 视图(&V), then its second item 图片数据.
shown_windows() { xdotool search --onlyvisible --pid "$ZEPA_PID" 2>/dev/null | wc -l; }
windows_before=$(shown_windows)
menu_open() { [ "$(shown_windows)" -gt "$windows_before" ]; }
zepa_key alt+v
wait_for 5 menu_open || fail "the 视图 menu did not open"
xdotool key Down Return
wait_for 10 picture_on_screen || fail "the picture page did not show the captured picture"
colours=$(unique_colours "$ZEPA_TMP/picture-page.png")
[ "$colours" -ge 40 ] || fail "the picture page looks blank ($colours colours)"
cmp -s "$ZEPA_TMP/text-page.png" "$ZEPA_TMP/picture-page.png" && fail "both pages look the same"
zepa_pass
