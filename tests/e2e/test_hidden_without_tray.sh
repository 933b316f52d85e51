#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With no notification area --hidden starts minimised, so the window can still come back from
# the taskbar, and --toggle brings it up. Runs on its own X server so that the shared one keeps
# its tray host.
source "$(dirname "$0")/lib.sh"

# A display of its own, away from the low numbers other sessions use; a server that fails to
# take the number exits, so a live process means the display is ours.
own_x=""
trap 'cleanup; kill ${own_wm:-} ${own_x:-} 2>/dev/null || true' EXIT
for n in $(shuf -i 300-899 -n 40); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  own_x=$!
  export DISPLAY=":$n"
  wait_for 10 xdpyinfo && kill -0 "$own_x" 2>/dev/null && break
  kill "$own_x" 2>/dev/null || true
  own_x=""
done
[ -n "$own_x" ] || fail "no private X server"
openbox >"$ZEPA_TMP/openbox.log" 2>&1 &
own_wm=$!
wait_for 10 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "no window manager"
kill -0 "$own_wm" 2>/dev/null || fail "openbox ended: $(cat "$ZEPA_TMP/openbox.log")"

wm_state() { xprop -id "$ZEPA_WIN" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
iconic() { [ "$(wm_state)" = Iconic ]; }
managed() { [ "$(wm_state)" = Normal ]; }
# Hidden by the program itself: withdrawn, not merely iconified by the window manager.
withdrawn() { ! zepa_mapped && ! iconic; }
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
