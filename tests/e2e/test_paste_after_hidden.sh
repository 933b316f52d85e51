#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# While the window is in the tray, Qt hears nothing of clipboard changes (our reader does); once
# it is back, a paste must still get what is on the clipboard now. Qt first learns the formats of
# an owner that offers only a picture (a paste into the text box then inserts nothing), the
# window goes to the tray, a text is copied, the window comes back, and Ctrl+V in the text box
# inserts that text.
source "$(dirname "$0")/lib.sh"
zepa_install
visible() { [ -n "$(zepa_window)" ]; }
hidden() { [ -z "$(zepa_window)" ]; }
entry_is() { [ "$(timeout 5 "$APP/zepaclip" --print "$1" 2>/dev/null)" = "$2" ]; }

zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
clip_text "base"
xclip_served 1 || fail "the first text was not read"
convert -size 7x5 xc:red "$ZEPA_TMP/p.png"
clip_file image/png "$ZEPA_TMP/p.png"
wait_for 10 cache_files_more_than 0 || fail "the picture was not captured"
# Qt asks the picture's owner for its formats: no text among them, nothing is pasted.
zepa_key ctrl+End ctrl+v
sleep 0.5
entry_is 文本00 "base" || fail "a picture pasted into the text box changed it: $("$APP/zepaclip" --print 文本00)"

xdotool windowactivate --sync "$ZEPA_WIN"
timeout 5 "$APP/zepaclip" --toggle || fail "--toggle failed"
wait_for 10 hidden || fail "--toggle did not hide the window"
clip_text "pasted"
xclip_served 1 || fail "the text copied while hidden was not read"
timeout 5 "$APP/zepaclip" --toggle || fail "--toggle failed"
wait_for 10 visible || fail "--toggle did not bring the window back"
ZEPA_WIN=$(zepa_window)

# The newest entry is on show; the paste goes to its end.
zepa_key ctrl+End ctrl+v
wait_for 10 entry_is 文本01 "pastedpasted" ||
  fail "the paste after the window came back: $("$APP/zepaclip" --print 文本01)"
zepa_pass
