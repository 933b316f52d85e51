#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On headless GNOME Shell without XWayland nothing lets a program watch the clipboard: the
# program says so at start, on its error output and in a box, and a logout (SIGTERM) while that
# box waits ends it as 退出 does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop.sh"

gnome_start wayland
[ -x "$APP/zepaclip" ] || zepa_install
chown -R "$ZEPA_TEST_USER" "$APP" "$XDG_CONFIG_HOME"
as_user "$APP/zepaclip" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
runner=$!
said() { grep -q 'this desktop lets no program watch the clipboard' "$ZEPA_TMP/stderr.log"; }
wait_for 20 said || fail "the program did not say that nothing is captured: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
ZEPA_PID=$(pgrep -u "$ZEPA_TEST_USER" -f "^$APP/zepaclip\$")
[ -n "$ZEPA_PID" ] || fail "no program process"
# The box waits for an answer: the program is still running a while later.
sleep 1
zepa_running || fail "the program ended on its own: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
kill -TERM "$ZEPA_PID"
wait_for 5 zepa_ended || fail "SIGTERM with the start-up box open did not end the program"
status=0
wait "$runner" || status=$?
[ $status -eq 0 ] || fail "after SIGTERM the exit status is $status"
zepa_pass ended
