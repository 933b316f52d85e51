# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced: starts and stops a private X server (Xvfb) with openbox and a tray host (trayer).
start_x_session() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  ZEPA_XVFB_PID=$!
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  ZEPA_WM_PID=$!
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 >/dev/null 2>&1 &
  ZEPA_TRAY_PID=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  trap stop_x_session EXIT
}

stop_x_session() {
  # shellcheck disable=SC2086 # unquoted so that the ones never started drop out
  kill ${ZEPA_TRAY_PID:-} ${ZEPA_WM_PID:-} ${ZEPA_XVFB_PID:-} 2>/dev/null || true
  wait 2>/dev/null || true
}
