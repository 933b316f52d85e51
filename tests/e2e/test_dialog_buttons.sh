#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both dialogs with the shipped skin, at 1x and on a 2x screen (QT_SCALE_FACTOR=2): 确定, the
# default button, is drawn whole at its design size of 73 x 25 logical pixels, inside the dialog.
# Set ZEPA_SHOTS to a folder to keep the screenshots (the whole screen with the dialog open).
source "$(dirname "$0")/lib.sh"

dialog_window() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
no_dialog_window() { [ -z "$(dialog_window "$1")" ]; }
# The bounding box (W H X Y) of the pixels of the default button's border colour.
default_button_box() {
  convert "$1" -alpha off -fill black +opaque "#2f6fb3" -fill white -opaque "#2f6fb3" -trim \
    -format '%w %h %X %Y\n' info: | tr -d '+'
}

# check_dialog TITLE KEYS... SCALE SHOTNAME: opens the dialog with the keys and checks 确定.
check_dialog() {
  local title=$1 scale=$2 shot=$3
  shift 3
  zepa_key "$@"
  wait_for 10 dialog_window "$title" || fail "$title did not open at ${scale}x"
  local win
  win=$(dialog_window "$title")
  xdotool mousemove 0 0 # no hover look
  # The default border shows once the dialog has painted.
  painted() { import -window "$win" "$ZEPA_TMP/dialog.png" && [ "$(default_button_box "$ZEPA_TMP/dialog.png" | cut -d' ' -f1)" -gt 1 ]; }
  wait_for 10 painted || fail "$title at ${scale}x shows no default button"
  [ -n "${ZEPA_SHOTS:-}" ] && import -window root "$ZEPA_SHOTS/$shot.png"
  local w h x y dw dh
  read -r w h x y < <(default_button_box "$ZEPA_TMP/dialog.png")
  read -r dw dh < <(identify -format '%w %h\n' "$ZEPA_TMP/dialog.png")
  [ "$w" -eq $((73 * scale)) ] && [ "$h" -eq $((25 * scale)) ] ||
    fail "$title at ${scale}x: 确定 is ${w}x$h, not $((73 * scale))x$((25 * scale))"
  [ $((x + w)) -lt "$dw" ] && [ $((y + h)) -lt "$dh" ] ||
    fail "$title at ${scale}x: 确定 at ${x},$y reaches the dialog's edge (${dw}x$dh)"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers Escape
  wait_for 10 no_dialog_window "$title" || fail "Esc did not close $title"
}

for scale in 1 2; do
  export QT_SCALE_FACTOR=$scale
  zepa_start
  check_dialog 选项 "$scale" "options-${scale}x" ctrl+o
  check_dialog 文本管理界面设置 "$scale" "text-look-${scale}x" alt+s Return
  zepa_key ctrl+q
  wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
done
zepa_pass ended
