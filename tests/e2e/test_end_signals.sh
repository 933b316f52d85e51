#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout (SIGTERM), Ctrl+C in a terminal (SIGINT) and a closed session (SIGHUP) end the
# program as 退出 does: the picture cache is emptied, the icon leaves the tray and the exit
# status is 0. A copy that was killed outright leaves its cache behind; the next start removes it.
source "$(dirname "$0")/lib.sh"

convert -size 9x9 xc:red "$ZEPA_TMP/red.png"
cache00="$APP/data/image/temp/图像00.bmp"

message_box_shown() { xdotool search --onlyvisible --name '^Zepa超级剪贴板$' | grep -q .; }

capture_picture() {
  clip_file image/png "$ZEPA_TMP/red.png"
  wait_for 10 test -s "$cache00" || fail "the picture was not cached"
}

zepa_start
capture_picture
kill -KILL "$ZEPA_PID"
wait "$ZEPA_PID" 2>/dev/null || true
ZEPA_PID=""
[ -e "$cache00" ] || fail "the killed copy's cache file is already gone"
touch "$APP/data/image/temp/keep.txt"

zepa_start
[ -e "$cache00" ] && fail "the cache file of the killed copy is still there after a new start"
[ -e "$APP/data/image/temp/keep.txt" ] || fail "a file that is no cache file was removed"
rm "$APP/data/image/temp/keep.txt"

for sig in TERM INT HUP; do
  [ -n "$ZEPA_PID" ] || zepa_start
  wait_for 10 zepa_tray_icon || fail "no icon docked before SIG$sig"
  capture_picture
  if [ $sig = HUP ]; then
    # The session may end while a message box waits for an answer.
    zepa_key F2
    wait_for 10 message_box_shown || fail "the about box did not open"
  fi
  kill -"$sig" "$ZEPA_PID"
  wait_for 10 zepa_ended || fail "SIG$sig did not end the program"
  status=0
  wait "$ZEPA_PID" || status=$?
  ZEPA_PID=""
  [ $status -eq 0 ] || fail "after SIG$sig the exit status is $status"
  [ "$(cache_files)" -eq 0 ] || fail "after SIG$sig the cache holds $(cache_files) files"
  zepa_tray_icon >/dev/null && fail "after SIG$sig the icon stayed in the tray"
done
zepa_pass ended
