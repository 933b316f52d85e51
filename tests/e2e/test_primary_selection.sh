#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Selected texts (the X11 primary selection) are taken when 记录选中文本 is on in the settings
# file, and no longer once the tray menu's item turns it off, which the settings file keeps.
source "$(dirname "$0")/lib.sh"

listed() { "$APP/zepaclip" --list | grep -q "$1"; }
select_text() {
  printf '%s' "$1" | xclip -selection primary -i -loops 1000000 >/dev/null 2>&1 &
  ZEPA_OWNERS+=($!)
}

# Off unless set: a selection is not taken.
zepa_start
select_text "selected while off by default"
zepa_barrier
sleep 1 # the selection's half second of quiet, which must not be followed by a capture
zepa_barrier
listed 'selected while off by default' && fail "a selection was taken although nobody turned it on"
zepa_key ctrl+q
wait_for 10 zepa_ended || fail "Ctrl+Q did not end the program"
ZEPA_PID=""

printf '[Option]\nPrimary=True\n' >"$INI"
zepa_start
select_text "a selected text"
wait_for 10 listed 'a selected text' || fail "a selection was not taken with Primary=True"
[ "$("$APP/zepaclip" --list | grep -c 'a selected text')" -eq 1 ] || fail "the selection was taken more than once"

# The tray menu: 显示主窗口, one text, 开始监控剪贴板, 登录时启动, 记录选中文本, 退出.
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
eval "$(xdotool getwindowgeometry --shell "$(($(zepa_tray_icon)))")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
wait_for 10 zepa_popup_open || fail "a right click on the icon opened no menu"
xdotool mousemove 600 600 key Down Down Down Down Down Return
wait_for 10 grep -q '^Primary=False' "$INI" || fail "turning 记录选中文本 off was not kept: $(cat "$INI")"
select_text "selected after turning it off"
zepa_barrier
sleep 1
zepa_barrier
listed 'selected after turning it off' && fail "a selection was taken after 记录选中文本 was turned off"
zepa_pass
