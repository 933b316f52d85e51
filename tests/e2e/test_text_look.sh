#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The text display dialog driven with the keyboard: opened from the 设置 menu, red text and a blue
# background picked with the arrow keys, Return for 确定. The text page then paints that way.
source "$(dirname "$0")/lib.sh"

look_window() { xdotool search --onlyvisible --name '^文本管理界面设置$' | head -n 1; }
no_look_window() { [ -z "$(look_window)" ]; }
# The main window's pixels close to one colour: as a percentage, or counted.
colour_mask() {
  import -window "$ZEPA_WIN" "$ZEPA_TMP/main.png"
  convert "$ZEPA_TMP/main.png" -alpha off -fuzz 10% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format "$2" info:
}
share_of() { colour_mask "$1" '%[fx:int(100*mean+0.5)]'; }
pixels_of() { colour_mask "$1" '%[fx:int(w*h*mean+0.5)]'; }
page_is_blue() { [ "$(share_of blue)" -ge 30 ]; }

CLIP_PID=""
trap '[ -n "$CLIP_PID" ] && kill "$CLIP_PID" 2>/dev/null; cleanup' EXIT
text_was_read() { grep -q "request number 2" "$ZEPA_TMP/xclip.log"; }

zepa_start
printf '%s' "红色的字 on blue" | xclip -selection clipboard -i -quiet -verbose >"$ZEPA_TMP/xclip.log" 2>&1 &
CLIP_PID=$!
wait_for 10 text_was_read || fail "the program did not read the copied text"
[ "$(share_of blue)" -lt 5 ] && [ "$(pixels_of red)" -lt 20 ] || fail "the text page is blue or red before anything was chosen"

zepa_key alt+s Return
wait_for 10 look_window || fail "the 设置 menu did not open the text display dialog"
LOOK_WIN=$(look_window)
[ -n "${ZEPA_SHOT:-}" ] && import -window root "$ZEPA_SHOT"
xdotool windowactivate --sync "$LOOK_WIN" 2>/dev/null || xdotool windowfocus --sync "$LOOK_WIN"
# 确定 -> 取消 -> text colour: 黑色, 白色, 红色; background colour: 黑色 ... 蓝色. Return is 确定.
xdotool key --clearmodifiers Tab Tab Down Down Down Tab Down Down Down Down Down Return
wait_for 10 no_look_window || fail "Return did not close the text display dialog"

wait_for 10 page_is_blue || fail "the text page is not blue after 确定 ($(share_of blue)% blue)"
[ "$(pixels_of red)" -ge 20 ] || fail "no red text on the text page ($(pixels_of red) red pixels)"
zepa_pass
