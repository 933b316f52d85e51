#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the real program on a private X server: the text page with a few entries, the
# picture page, the 选项 and 文本管理界面设置 dialogs and the about box, as PNG files.
#
#   tools/screenshots.sh [OUT_FOLDER] [BUILD_DIR]    (default: docs/screenshots, build)
#
# The program's environment passes through, so a desktop theme can be tried too:
#   QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark tools/screenshots.sh /tmp/dark
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshots}")
export ZEPA_BUILD_DIR
ZEPA_BUILD_DIR=$(realpath "${2:-$root/build}")
[ -x "$ZEPA_BUILD_DIR/zepaclip" ] || {
  echo "no program at $ZEPA_BUILD_DIR/zepaclip: build it first" >&2
  exit 1
}
mkdir -p "$out"

# shellcheck source=tools/xsession.sh
source "$root/tools/xsession.sh"
start_x_session
# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
trap 'cleanup; stop_x_session' EXIT

window_named() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
shown() { [ -n "$(window_named "$1")" ]; }
# capture NAME WINDOW: the window's picture after it has drawn itself.
capture() {
  sleep 0.5
  import -window "$2" "$out/$1.png"
  echo "$out/$1.png"
}
# open_window TITLE KEYS...: sends KEYS to the main window and waits for the window TITLE.
open_window() {
  local title=$1
  shift
  zepa_key "$@"
  wait_for 10 shown "$title" || fail "no window '$title'"
  window_named "$title"
}
close_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$2\$' | grep -q ."
}

zepa_install
zepa_start
xdotool windowsize --sync "$ZEPA_WIN" 640 480 2>/dev/null || true
# The newest entry is on show: a piece of code, with its tab stops.
texts=(
  "会议纪要：周三下午三点在三楼会议室讨论新版本的发布计划。"
  "https://forum.example.org/zepaclip/"
  "The quick brown fox jumps over the lazy dog."
  $'// 求和\nint sum(const int* values, int n) {\n\tint total = 0;\n\tfor (int i = 0; i < n; ++i)\n\t\ttotal += values[i];\n\treturn total;\n}'
)
for text in "${texts[@]}"; do
  clip_text "$text" >/dev/null 2>&1
  xclip_served 1 || fail "a text was not read"
done
convert -size 320x200 gradient:'#3d7cc9-#cfe6fb' -fill '#f5b700' -draw 'circle 250,50 250,75' \
  -fill '#4caf50' -draw 'polygon 0,200 110,90 170,150 210,110 320,200' "$ZEPA_TMP/picture.png"
clip_file image/png "$ZEPA_TMP/picture.png" >/dev/null 2>&1
wait_for 10 bash -c "ls '$APP/data/image/temp' | grep -q bmp" || fail "the picture was not captured"
capture main-text "$ZEPA_WIN"

# 视图(&V), then its second item 图片数据.
zepa_key alt+v
sleep 0.5
xdotool key Down Return
capture main-picture "$ZEPA_WIN"
zepa_key alt+v
sleep 0.5
xdotool key Return

box=$(open_window 选项 ctrl+o)
capture options "$box"
close_window "$box" 选项

# 设置(&S), its first item.
zepa_key alt+s
sleep 0.5
xdotool key Return
wait_for 10 shown 文本管理界面设置 || fail "no 文本管理界面设置 window"
box=$(window_named 文本管理界面设置)
capture text-look "$box"
close_window "$box" 文本管理界面设置

box=$(open_window Zepa超级剪贴板 F2)
capture about "$box"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
