# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck shell=bash
# Sourced after lib.sh by the tests on the desktops people run: a headless KWin (KDE Plasma's
# compositor) or GNOME Shell, run by the unprivileged test user in a session of its own, with the
# program started inside it as the desktop starts programs. Needs root to switch users and the
# compositor installed; elsewhere the tests are skipped (77).
[ "$(id -u)" -eq 0 ] || {
  echo "SKIP: the desktop tests start a compositor as another user, which needs root" >&2
  exit 77
}
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/test-user.sh"
ensure_test_user

DESK_PID=""   # runuser's pid; the session ends with it
DESK_SHELL="" # gnome-shell's own pid
DESK_BUS_PID=""
DESK_HELPERS=()
DESK_KIND=""

desktop_cleanup() {
  local pid
  # The session script's sleep ends first: KWin then ends the session itself.
  [ -s "${DESK_RUN:-/nonexistent}/session.pid" ] && kill "$(cat "$DESK_RUN/session.pid")" 2>/dev/null
  for pid in "${DESK_HELPERS[@]}" $DESK_SHELL; do kill "$pid" 2>/dev/null || true; done
  for pid in $DESK_PID $DESK_BUS_PID; do
    wait_for 10 bash -c "! kill -0 $pid 2>/dev/null" || pkill -KILL -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # What the session started outlives runuser (buses, the accessibility bus, helpers and the
  # hanging owner's requests): every process of the test user in this run's runtime folder.
  if [ -n "${DESK_RUN:-}" ]; then
    for pid in $(pgrep -u "$ZEPA_TEST_USER"); do
      if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$DESK_RUN"; then
        kill "$pid" 2>/dev/null || true
      fi
    done
  fi
  cleanup
}
trap desktop_cleanup EXIT

# as_user CMD...: runs CMD as the test user inside the session, with its environment.
as_user() {
  ZEPA_USER_ENV="XDG_RUNTIME_DIR=$DESK_RUN WAYLAND_DISPLAY=$DESK_WAYLAND XDG_CONFIG_HOME=$XDG_CONFIG_HOME \
${DESK_DISPLAY:+DISPLAY=$DESK_DISPLAY} ${DESK_XAUTH:+XAUTHORITY=$DESK_XAUTH} \
DBUS_SESSION_BUS_ADDRESS=$DESK_BUS ${DESK_SESSION_TYPE:+XDG_SESSION_TYPE=$DESK_SESSION_TYPE}" \
    as_test_user "$@"
}
# x_user CMD...: an X client as the test user, given up after 10 s: an X server that stops
# answering must fail the check that asked, not hang the test.
x_user() { as_user timeout 10 "$@"; }
as_user_bg() {
  as_user "$@" &
  DESK_HELPERS+=($!)
}

# A fresh private runtime folder per run: a compositor killed early leaves files that break the
# next start.
desktop_runtime() {
  chown -R "$ZEPA_TEST_USER" "$ZEPA_TMP"
  DESK_RUN="$ZEPA_TMP/run"
  mkdir -p "$DESK_RUN"
  chown "$ZEPA_TEST_USER" "$DESK_RUN"
  chmod 700 "$DESK_RUN"
}

# kwin_start xwayland|wayland: a headless KWin with or without XWayland. KWin carries a file
# capability that a container's bounding set may lack; a copy of the binary carries none.
kwin_start() {
  command -v kwin_wayland >/dev/null || {
    echo "SKIP: kwin_wayland is not installed (tools/deps.sh --test)" >&2
    exit 77
  }
  DESK_KIND=kwin
  desktop_runtime
  install -o "$ZEPA_TEST_USER" -m 755 "$(command -v kwin_wayland)" "$ZEPA_TMP/kwin_wayland"
  # The session: hands its environment over, then waits until the test ends it.
  cat >"$ZEPA_TMP/session.sh" <<'EOF'
#!/bin/bash
env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS)=' >"$XDG_RUNTIME_DIR/session.env.part"
mv "$XDG_RUNTIME_DIR/session.env.part" "$XDG_RUNTIME_DIR/session.env"
sleep 3600 &
echo $! >"$XDG_RUNTIME_DIR/session.pid"
wait
EOF
  chmod 755 "$ZEPA_TMP/session.sh"
  local x=""
  [ "$1" = xwayland ] && x=--xwayland
  ZEPA_USER_ENV="XDG_RUNTIME_DIR=$DESK_RUN" as_test_user dbus-run-session -- "$ZEPA_TMP/kwin_wayland" \
    --virtual --width 1280 --height 800 --socket zepa-kwin --no-lockscreen --no-global-shortcuts \
    --no-kactivities $x --exit-with-session "$ZEPA_TMP/session.sh" >"$ZEPA_TMP/kwin.log" 2>&1 &
  DESK_PID=$!
  wait_for 30 test -s "$DESK_RUN/session.env" || fail "KWin did not start: $(tail -n 5 "$ZEPA_TMP/kwin.log")"
  DESK_WAYLAND=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$DESK_RUN/session.env")
  DESK_DISPLAY=$(sed -n 's/^DISPLAY=//p' "$DESK_RUN/session.env")
  DESK_XAUTH=$(sed -n 's/^XAUTHORITY=//p' "$DESK_RUN/session.env")
  DESK_BUS=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$DESK_RUN/session.env")
  [ "$1" = xwayland ] && [ -z "$DESK_DISPLAY" ] && fail "KWin started without XWayland"
  [ "$1" = wayland ] && [ -n "$DESK_DISPLAY" ] && fail "KWin started XWayland"
  return 0
}

# kwin_eval SCRIPT: runs a KWin script and prints what it print()s (one line).
kwin_eval() {
  # Named afresh each time: it runs in a subshell, where no counter would survive.
  local name id marker
  name="zepa$(date +%s%N)"
  marker="ZEPA-$name"
  printf 'print("%s " + (function () {\n%s\n})());\n' "$marker" "$1" >"$ZEPA_TMP/$name.js"
  chmod 644 "$ZEPA_TMP/$name.js"
  id=$(as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript "string:$ZEPA_TMP/$name.js" "string:$name" | awk '/int32/ { print $2 }')
  [ -n "$id" ] || return 1
  as_user dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null || return 1
  wait_for 5 grep -aq "$marker" "$ZEPA_TMP/kwin.log" || return 1
  as_user dbus-send --session --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.unloadScript \
    "string:$name" >/dev/null 2>&1 || true
  grep -a "$marker" "$ZEPA_TMP/kwin.log" | tail -n 1 | sed "s/.*$marker //"
}

# The window holding the focus, as "class caption"; the windows' captions, one a line.
desktop_active() {
  case $DESK_KIND in
  kwin) kwin_eval 'var c = workspace.activeClient; return c ? c.resourceClass + " " + c.caption : "none";' ;;
  gnome) gnome_active ;;
  esac
}
desktop_has_window() {
  case $DESK_KIND in
  kwin)
    local list
    list=$(kwin_eval 'return workspace.clientList().map(function (c) { return "[" + c.caption + "]"; }).join(" ");') || return 1
    grep -qF "[$1]" <<<"$list"
    ;;
  gnome) x_user xdotool search --onlyvisible --name "^$1\$" >/dev/null ;;
  esac
}
active_is() { [[ "$(desktop_active)" == "$1"* ]]; }

# Starts the program as the desktop would and waits until its window is on screen.
zepa_start_desktop() {
  [ -x "$APP/zepaclip" ] || zepa_install
  chown -R "$ZEPA_TEST_USER" "$APP" "$XDG_CONFIG_HOME"
  as_user "$APP/zepaclip" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
  DESK_HELPERS+=($!)
  wait_for 20 desktop_has_window "$ZEPA_TITLE" || fail "the main window did not appear: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
  ZEPA_PID=$(pgrep -u "$ZEPA_TEST_USER" -f "^$APP/zepaclip\$")
  [ -n "$ZEPA_PID" ] || fail "no program process"
}

# The program's window on XWayland, and keys typed into it.
x_window() { x_user xdotool search --onlyvisible --name "^${ZEPA_TITLE}\$" | head -n 1; }
x_focused() { [ "$(x_user xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# x_activate WINDOW: the window made active, and the X input focus itself waited for, not only
# the compositor's word. (The copy-back that read empty, about 1 run in 16 on KWin, had never
# been asked for: its keys never reached the menu item.)
x_activate() {
  local w=$1
  x_user xdotool windowactivate --sync "$w" 2>/dev/null || x_user xdotool windowfocus --sync "$w"
  wait_for 10 x_focused "$w" ||
    fail "window $w did not get the input focus (focus: $(x_user xdotool getwindowfocus 2>&1))"
}
x_key() {
  x_activate "$(x_window)"
  x_user xdotool key --clearmodifiers "$@"
}
# Whether a menu of the program is open: a window of its own the window manager does not manage.
x_popup_open() {
  local w
  for w in $(x_user xdotool search --onlyvisible --class zepaclip 2>/dev/null); do
    x_user xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
# x_menu_item MENU_KEY N: opens a menu of the window with its Alt key and takes its Nth item;
# the items are walked only once the menu is open, so no key lands in the window behind it.
x_menu_item() {
  x_key "alt+$1"
  wait_for 10 x_popup_open || fail "the menu (alt+$1) did not open"
  local keys=() i
  for ((i = 1; i < $2; i++)); do keys+=(Down); done
  x_user xdotool key "${keys[@]}" Return
}

# Starts a Wayland-native window and waits until it holds the focus (asked, not assumed).
flower_focus() {
  as_user_bg weston-flower
  wait_for 20 flower_active || fail "weston-flower did not get the focus (focus: $(desktop_active))"
}
flower_active() {
  case $DESK_KIND in
  kwin) active_is org.freedesktop.weston.flower ;;
  gnome) gnome_flower_active ;;
  esac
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

# hang_owner LOG: the owner that never sends what it offers holds the clipboard.
hang_owner() {
  install -o "$ZEPA_TEST_USER" -m 755 "$ZEPA_BUILD_DIR/tests/wlhangowner" "$ZEPA_TMP/wlhangowner"
  as_user_bg "$ZEPA_TMP/wlhangowner" >"$1" 2>&1
  wait_for 10 grep -q '^ready' "$1" || fail "the owner did not take the clipboard: $(cat "$1")"
}

# gnome_start xwayland|wayland: a headless GNOME Shell, with XWayland or without (--no-x11). It
# needs a system bus (a private one does) and a session bus of its own; its headless seat has no
# keyboard, so no client may own the clipboard, until a remote-desktop session has sent a key.
gnome_start() {
  command -v gnome-shell >/dev/null || {
    echo "SKIP: gnome-shell is not installed (tools/deps.sh --test)" >&2
    exit 77
  }
  DESK_KIND=gnome
  desktop_runtime
  local bus
  for bus in system bus; do
    ZEPA_USER_ENV="XDG_RUNTIME_DIR=$DESK_RUN" as_test_user dbus-daemon --session --nofork \
      --address="unix:path=$DESK_RUN/$bus" >"$ZEPA_TMP/$bus.log" 2>&1 &
    DESK_HELPERS+=($!)
    wait_for 10 test -S "$DESK_RUN/$bus" || fail "no $bus bus: $(cat "$ZEPA_TMP/$bus.log")"
  done
  DESK_BUS="unix:path=$DESK_RUN/bus"
  DESK_WAYLAND=zepa-gnome
  DESK_SESSION_TYPE=wayland
  local x=""
  [ "$1" = wayland ] && x=--no-x11
  ZEPA_USER_ENV="XDG_RUNTIME_DIR=$DESK_RUN DBUS_SESSION_BUS_ADDRESS=$DESK_BUS \
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$DESK_RUN/system XDG_SESSION_TYPE=wayland" \
    as_test_user gnome-shell --headless --wayland $x --virtual-monitor 1280x800 \
    --wayland-display "$DESK_WAYLAND" >"$ZEPA_TMP/gnome.log" 2>&1 &
  DESK_PID=$!
  wait_for 60 test -S "$DESK_RUN/$DESK_WAYLAND" || fail "GNOME Shell did not start: $(tail -n 5 "$ZEPA_TMP/gnome.log")"
  DESK_SHELL=$(pgrep -u "$ZEPA_TEST_USER" -x gnome-shell | head -n 1)
  wait_for 30 gnome_ready || fail "GNOME Shell is not on the bus: $(tail -n 5 "$ZEPA_TMP/gnome.log")"
  # The keyboard: the helper stays running, so the seat keeps it.
  install -o "$ZEPA_TEST_USER" -m 755 "$(dirname "${BASH_SOURCE[0]}")/gnome_keyboard.py" "$ZEPA_TMP/gnome_keyboard.py"
  as_user_bg python3 "$ZEPA_TMP/gnome_keyboard.py" >"$ZEPA_TMP/keyboard.log" 2>&1
  wait_for 20 grep -q '^ready' "$ZEPA_TMP/keyboard.log" || fail "no remote keyboard: $(cat "$ZEPA_TMP/keyboard.log")"
  if [ "$1" = xwayland ]; then
    # XWayland starts when the first X client comes; its display and key are the shell's.
    wait_for 20 compgen -G "$DESK_RUN/.mutter-Xwaylandauth.*" || fail "no XWayland key"
    DESK_XAUTH=$(compgen -G "$DESK_RUN/.mutter-Xwaylandauth.*" | head -n 1)
    DESK_DISPLAY=$(gnome_x_display)
    [ -n "$DESK_DISPLAY" ] || fail "no XWayland display"
    # Now and then XWayland, just started, spins in a round trip with the shell and answers no
    # X client (its own fault, seen under load): the session is no use, a fresh one is tried.
    wait_for 30 x_answers || {
      echo "HARNESS: XWayland does not answer in this GNOME session" >&2
      exit 75
    }
  else
    DESK_DISPLAY=""
    DESK_XAUTH=""
  fi
  return 0
}
x_answers() { x_user xdpyinfo >/dev/null 2>&1; }
gnome_ready() {
  as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.gnome.Mutter.RemoteDesktop | grep -q 'boolean true'
}
# The display XWayland listens on: the one of the sockets the shell holds open.
gnome_x_display() {
  local lock
  for lock in /tmp/.X*-lock; do
    [ "$(tr -d ' ' <"$lock" 2>/dev/null)" = "$DESK_SHELL" ] || continue
    lock=${lock#/tmp/.X}
    echo ":${lock%-lock}"
    return
  done
}
# The X window holding the input focus on XWayland ("none" while no X window has it). The shell
# tells no other program which Wayland window has the focus (its window list is closed in a
# normal session), so this is what can be checked: weston-flower runs, and the program's X
# window does not hold the focus.
gnome_x_focus() { x_user xdotool getwindowfocus 2>/dev/null || echo none; }
gnome_active() { echo "x-window $(gnome_x_focus)"; }
gnome_flower_active() {
  local program
  program=$(x_user xdotool search --onlyvisible --name "^${ZEPA_TITLE}\$" | head -n 1)
  pgrep -u "$ZEPA_TEST_USER" -x weston-flower >/dev/null && [ "$(gnome_x_focus)" != "$program" ]
}
