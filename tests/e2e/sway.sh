# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced after lib.sh by the Wayland end-to-end tests: a private headless sway, with or without
# XWayland, run by an unprivileged user (sway refuses root), and the program started inside it
# as a desktop starts it. Needs root to switch users; elsewhere the tests are skipped (77).
[ "$(id -u)" -eq 0 ] || {
  echo "SKIP: the Wayland tests start sway as another user, which needs root" >&2
  exit 77
}
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/test-user.sh"
ensure_test_user

SWAY_PID="" # runuser's pid; the user's processes all end with the compositor
ZEPA_WL_PIDS=()
WL_BUS="" # the session bus of the test user's own, when the test asked for a tray

sway_cleanup() {
  local pid
  # The user's process under each runuser ends; runuser then reaps it and ends too.
  for pid in "${ZEPA_WL_PIDS[@]}" $SWAY_PID ${BUS_PID:-}; do
    pkill -P "$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  done
  for pid in "${ZEPA_WL_PIDS[@]}" $SWAY_PID ${BUS_PID:-}; do
    wait "$pid" 2>/dev/null || true
  done
  cleanup
}
trap sway_cleanup EXIT

# as_user CMD...: runs CMD as the test user inside the session (sway's environment).
as_user() {
  ZEPA_USER_ENV="XDG_RUNTIME_DIR=$WL_RUNTIME WAYLAND_DISPLAY=${WAYLAND_DISPLAY_NAME:-} \
SWAYSOCK=${SWAYSOCK_PATH:-} XDG_CONFIG_HOME=$XDG_CONFIG_HOME ${WL_X_DISPLAY:+DISPLAY=$WL_X_DISPLAY} \
${WL_BUS:+DBUS_SESSION_BUS_ADDRESS=$WL_BUS}" as_test_user "$@"
}
# as_user_bg CMD...: the same in the background; the process ends with the test.
as_user_bg() {
  as_user "$@" &
  ZEPA_WL_PIDS+=($!)
}

sway_tree() { as_user swaymsg -t get_tree; }
# focused_app: app id (Wayland) or window class (XWayland) of the window holding the focus.
focused_app() {
  sway_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused") and n.get("type") == "con":
        print(n.get("app_id") or (n.get("window_properties") or {}).get("class") or "")
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
focused_is() { [ "$(focused_app)" = "$1" ]; }
# The tree is read whole first: grep -q ending early would fail swaymsg's write, and with
# pipefail the pipeline, so a window present could pass for one gone.
tree_has() {
  local tree
  tree=$(sway_tree) || return 2
  grep -qF -- "$1" <<<"$tree"
}
has_window() { tree_has "\"name\": \"$1\""; }
# Whether the tree, read without error, lacks the window.
lacks_window() {
  local found=0
  tree_has "\"name\": \"$1\"" || found=$?
  [ "$found" -eq 1 ]
}

# sway_start enable|disable [tray]: a headless sway with XWayland switched on or off; with "tray",
# also a session bus and a swaybar whose tray is the StatusNotifierWatcher and host on it. Sets
# what as_user needs; WL_X_DISPLAY is XWayland's display when it is on.
sway_start() {
  # The test user reads the program and writes its data and settings.
  chown -R "$ZEPA_TEST_USER" "$ZEPA_TMP"
  WL_RUNTIME="$ZEPA_TMP/run"
  mkdir -p "$WL_RUNTIME"
  chown "$ZEPA_TEST_USER" "$WL_RUNTIME"
  chmod 700 "$WL_RUNTIME"
  printf 'xwayland %s\noutput HEADLESS-1 resolution 1280x800\n' "$1" >"$ZEPA_TMP/sway.conf"
  if [ "${2:-}" = tray ]; then
    ZEPA_USER_ENV="XDG_RUNTIME_DIR=$WL_RUNTIME" as_test_user dbus-daemon --session --nofork \
      --address="unix:path=$WL_RUNTIME/bus" >"$ZEPA_TMP/bus.log" 2>&1 &
    BUS_PID=$!
    wait_for 10 test -S "$WL_RUNTIME/bus" || fail "no session bus: $(cat "$ZEPA_TMP/bus.log")"
    WL_BUS="unix:path=$WL_RUNTIME/bus"
    printf 'bar {\n  position top\n  tray_output *\n}\n' >>"$ZEPA_TMP/sway.conf"
  fi
  ZEPA_USER_ENV="XDG_RUNTIME_DIR=$WL_RUNTIME WLR_BACKENDS=headless WLR_RENDERER=pixman \
WLR_LIBINPUT_NO_DEVICES=1 ${WL_BUS:+DBUS_SESSION_BUS_ADDRESS=$WL_BUS}" \
    as_test_user sway -c "$ZEPA_TMP/sway.conf" >"$ZEPA_TMP/sway.log" 2>&1 &
  SWAY_PID=$!
  wait_for 20 compgen -G "$WL_RUNTIME/sway-ipc.*.sock" || fail "sway did not start: $(tail -n 5 "$ZEPA_TMP/sway.log")"
  SWAYSOCK_PATH=$(compgen -G "$WL_RUNTIME/sway-ipc.*.sock")
  # The session's own names, as sway hands them to the programs it starts.
  as_user swaymsg -q "exec printenv WAYLAND_DISPLAY DISPLAY > $ZEPA_TMP/session.env"
  wait_for 10 test -s "$ZEPA_TMP/session.env" || fail "sway started no program"
  WAYLAND_DISPLAY_NAME=$(sed -n 1p "$ZEPA_TMP/session.env")
  WL_X_DISPLAY=$(sed -n 2p "$ZEPA_TMP/session.env")
  [ "$1" = enable ] && [ -z "$WL_X_DISPLAY" ] && fail "sway started without XWayland"
  [ "$1" = disable ] && [ -n "$WL_X_DISPLAY" ] && fail "sway started XWayland"
  return 0
}

# Starts the program as a desktop would and waits until its window is on screen.
zepa_start_wayland() {
  [ -x "$APP/zepaclip" ] || zepa_install
  chown -R "$ZEPA_TEST_USER" "$APP" "$XDG_CONFIG_HOME"
  as_user "$APP/zepaclip" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
  ZEPA_WL_PIDS+=($!)
  wait_for 20 has_window "$ZEPA_TITLE" || fail "the main window did not appear: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
  # The program itself, a few processes below this shell (runuser, env): its folder is ours alone.
  ZEPA_PID=$(pgrep -u "$ZEPA_TEST_USER" -f "^$APP/zepaclip\$")
  [ -n "$ZEPA_PID" ] || fail "no program process"
}

# hang_owner LOG [ARGS...]: starts the owner that never answers (tests/tools/wlhangowner) as the test
# user, its output in LOG, and waits until it holds the clipboard. A copy the test user can reach:
# the build folder may lie below one only root may enter.
hang_owner() {
  local log=$1
  shift
  install -o "$ZEPA_TEST_USER" -m 755 "$ZEPA_BUILD_DIR/tests/wlhangowner" "$ZEPA_TMP/wlhangowner"
  as_user_bg "$ZEPA_TMP/wlhangowner" "$@" >"$log" 2>&1
  wait_for 10 grep -q '^ready' "$log" || fail "the owner did not take the clipboard: $(cat "$log")"
}

# Starts a Wayland-native window and waits until it holds the focus.
flower_focus() {
  as_user_bg weston-flower
  wait_for 20 focused_is org.freedesktop.weston.flower || fail "weston-flower did not get the focus (focus: $(focused_app))"
}

# wl_copy_read TEXT: copies TEXT with wl-copy and waits until someone has read it (wl-copy
# serves one paste, then ends).
wl_copy_read() {
  as_user wl-copy --foreground --paste-once -- "$1" &
  local pid=$!
  local end=$((SECONDS + 10))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -ge $end ] && {
      kill "$pid"
      return 1
    }
    sleep 0.02
  done
}
