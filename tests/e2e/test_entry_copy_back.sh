#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Getting an entry back: Return on an entry of the text list (reached with Tab from the text box)
# and a double-click on another each put that entry on the clipboard; resting the mouse on an
# entry shows its tooltip.
source "$(dirname "$0")/lib.sh"

clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
shown_windows() { xdotool search --onlyvisible --pid "$ZEPA_PID" 2>/dev/null | wc -l; }
tooltip_shown() { [ "$(shown_windows)" -gt "$WINDOWS" ]; }
# The selected entry of the text list (the list is the left part of the page, below the toolbar),
# from the skin's selection colour (drawn as a slight gradient): sets ROW_W ROW_H ROW_X ROW_Y in
# the window's coordinates.
selected_row() {
  import -window "$ZEPA_WIN" "$ZEPA_TMP/window.png"
  read -r ROW_W ROW_H ROW_X ROW_Y < <(convert "$ZEPA_TMP/window.png" -alpha off -crop 130x600+0+80 \
    -fuzz 5% -fill black +opaque "#2f6fb3" -fill white -opaque "#2f6fb3" -trim \
    -format '%w %h %X %Y\n' info: | tr -d '+')
  [ "$ROW_H" -ge 10 ] && [ "$ROW_H" -le 40 ]
}
selected_at() { selected_row && [ "$ROW_Y" -eq "$1" ]; }

zepa_start
WINDOWS=$(shown_windows)
copy_texts "entry " 0 0
wait_for 10 selected_row || fail "no selected entry found"
ROW0=$ROW_Y
# Three entries: 文本00 to 文本02, the last one selected. The list shows a capture a moment after
# it is read, so wait for the third row itself, not for any selected row.
copy_texts "entry " 1 2
wait_for 10 selected_at $((ROW0 + 2 * ROW_H)) || fail "文本02 was not selected"
ROW2=$ROW_Y

# Tab goes from the text box to the list, Home selects 文本00, Return copies it back.
zepa_key Tab Home
wait_for 10 selected_at $((ROW2 - 2 * ROW_H)) || fail "Tab and Home did not select 文本00"
zepa_key Return
wait_for 10 clipboard_is "entry 0" || fail "Return on 文本00 did not copy it back: $(xclip -selection clipboard -o)"
# The copy is captured as the newest entry, 文本03, and selected.
wait_for 10 selected_at $((ROW2 + ROW_H)) || fail "the copy was not captured as 文本03"

xdotool mousemove --window "$ZEPA_WIN" $((ROW_X + ROW_W / 2)) $((ROW2 + ROW_H / 2))
wait_for 10 tooltip_shown || fail "no tooltip over an entry"
xdotool click --repeat 2 --delay 60 1
wait_for 10 clipboard_is "entry 2" || fail "a double-click on 文本02 did not copy it back: $(xclip -selection clipboard -o)"
zepa_pass
