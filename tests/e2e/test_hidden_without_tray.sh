#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With no notification area --hidden starts minimised, so the window can still come back from
# the taskbar, and --toggle brings it up. Runs on its own X server so that the shared one keeps
# its tray host.
source "$(dirname "$0")/lib.sh"

private_x_without_tray
zepa_install
"$APP/zepaclip" --hidden >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
ZEPA_PID=$!
any_window() { xdotool search --name "^${ZEPA_TITLE}\$" | head -n 1 | grep .; }
wait_for 20 any_window || fail "--hidden without a tray made no window: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
ZEPA_WIN=$(any_window)
wait_for 10 iconic || fail "--hidden without a tray host should start minimised, state: $(wm_state)"
zepa_barrier # the program must not hide or show it a moment later
iconic || fail "the minimised window changed state, now: $(wm_state)"

timeout 5 "$APP/zepaclip" --toggle || fail "--toggle ended with a failure status"
wait_for 10 managed || fail "--toggle did not bring the minimised window up, state: $(wm_state)"
wait_for 10 zepa_mapped || fail "the window is not on screen"
zepa_pass
