#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start from the same folder brings the running window back (even from the tray) and
# ends at once; a copy that was killed does not block the next start.
source "$(dirname "$0")/lib.sh"

zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 bash -c "! xwininfo -id $ZEPA_WIN | grep -q IsViewable" || fail "minimising did not hide the window"

timeout 20 "$APP/zepaclip" >"$ZEPA_TMP/second.log" 2>&1 || fail "the second start did not end with status 0"
wait_for 10 zepa_mapped || fail "the second start did not bring the hidden window back"
[ "$(xdotool search --name "^${ZEPA_TITLE}\$" | wc -l)" -eq 1 ] || fail "a second main window was created"
zepa_running || fail "the first copy ended"

# A copy that dies without its shutdown leaves its lock behind; the next start must still run.
kill -9 "$ZEPA_PID"
wait "$ZEPA_PID" 2>/dev/null || true
ZEPA_PID=""
[ -e "$APP/.zepaclip.lock" ] || fail "expected the killed copy's lock file to remain"
wait_for 10 bash -c '! xdotool search --name "^Zepa剪贴板2.2版\$"'
zepa_start
zepa_pass
