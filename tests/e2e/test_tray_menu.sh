#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A right click on the tray icon opens the menu: the newest texts (choosing one copies it back),
# the monitoring switch shared with the window's menu, start at login, and exit.
source "$(dirname "$0")/lib.sh"
zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
icon=$(zepa_tray_icon)

# choose N: opens the menu with a right click and takes its N-th item (separators skipped).
choose() {
  eval "$(xdotool getwindowgeometry --shell "$((icon))")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  wait_for 10 zepa_popup_open || fail "a right click on the icon opened no menu"
  xdotool mousemove 600 600
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
  wait_for 10 zepa_popup_closed || fail "the menu stayed open"
}
pasted_is() { [ "$(xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null)" = "$1" ]; }

copy_texts "text number " 1 12
# Items: 显示主窗口, the ten newest texts (12 down to 3), 开始监控剪贴板, 登录时启动, 记录选中文本
# (on X11), 退出.
choose 3 # the second newest
wait_for 10 pasted_is "text number 11" || fail "choosing a text did not copy it back: $(xclip -selection clipboard -o)"

# 登录时启动 writes the login entry; chosen again it removes it.
entry="$XDG_CONFIG_HOME/autostart/zepaclip.desktop"
choose 13
wait_for 10 test -f "$entry" || fail "登录时启动 wrote no login entry"
grep -q '^Exec=.*zepaclip --hidden$' "$entry" || fail "the login entry does not start it hidden: $(cat "$entry")"
choose 13
wait_for 10 test ! -e "$entry" || fail "登录时启动 chosen again kept the login entry"

# 开始监控剪贴板: off, a copy is not taken; on again, copies are taken again.
choose 12
clip_text "while off"
choose 12
zepa_barrier # captured after the switch on, so the copy made while off has been seen by now
"$APP/zepaclip" --list >"$ZEPA_TMP/list"
grep -q 'while off' "$ZEPA_TMP/list" && fail "a text was captured while monitoring was off"
copy_texts "back on " 1 1
"$APP/zepaclip" --list | grep -q 'back on 1' || fail "monitoring switched on again captured nothing"

# 显示主窗口 brings a hidden window back.
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 bash -c "! xwininfo -id $ZEPA_WIN | grep -q IsViewable" || fail "minimising did not hide the window"
choose 1
wait_for 10 zepa_mapped || fail "显示主窗口 did not show the window"

# 退出 ends the program and takes the icon away.
choose 15
wait_for 10 zepa_ended || fail "退出 did not end the program"
wait "$ZEPA_PID" || fail "the program ended with a failure status"
ZEPA_PID=""
zepa_tray_icon >/dev/null && fail "the icon stayed in the tray host after exit"
zepa_pass ended
