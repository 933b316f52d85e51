# SPDX-License-Identifier: GPL-3.0-or-later
# Without a notification area minimising only minimises, so the window can come back from the
# taskbar; once a tray host appears, minimising hides to the icon again. Runs on its own X server
# so that the shared one keeps its tray host.
source "$(dirname "$0")/lib.sh"

# A display of its own, away from the low numbers other sessions use; a server that fails to
# take the number exits, so a live process means the display is ours.
own_x=""
trap 'cleanup; kill ${own_tray:-} ${own_wm:-} ${own_x:-} 2>/dev/null || true' EXIT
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

zepa_start
# A request to minimise only works once the window manager has taken the window on.
wait_for 10 managed || fail "the window manager did not manage the window, state: $(wm_state)"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 iconic || fail "without a tray host the window should be minimised, state: $(wm_state)"
zepa_barrier # the program must not hide it a moment later
iconic || fail "without a tray host the window was hidden, state: $(wm_state)"
xdotool windowactivate "$ZEPA_WIN"
wait_for 10 zepa_mapped || fail "the minimised window did not come back"

# A tray host appears later: the icon docks and minimising hides to it.
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 >/dev/null 2>&1 &
own_tray=$!
wait_for 10 zepa_tray_icon || fail "the icon did not dock when the tray host appeared"
xdotool windowminimize "$ZEPA_WIN"
wait_for 10 withdrawn || fail "with a tray host minimising should hide the window, state: $(wm_state)"
eval "$(xdotool getwindowgeometry --shell "$(($(zepa_tray_icon)))")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for 10 zepa_mapped || fail "a left click did not bring the window back"
zepa_pass
