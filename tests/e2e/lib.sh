# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the end-to-end tests. Each test runs its own copy of the program in a fresh
# application folder with its own settings file, on the X server named by DISPLAY.
set -euo pipefail

: "${ZEPA_BUILD_DIR:?set by ctest}"
: "${DISPLAY:?the end-to-end tests need an X server (tools/test.sh starts one)}"
ZEPA_TITLE="Zepa剪贴板2.2版"

ZEPA_TMP=$(mktemp -d /tmp/zepa-e2e.XXXXXX)
APP="$ZEPA_TMP/app"
export XDG_CONFIG_HOME="$ZEPA_TMP/config"
# shellcheck disable=SC2034 # the settings file, for the tests that source this
INI="$XDG_CONFIG_HOME/Zepa超级剪贴板.ini"
mkdir -p "$APP" "$XDG_CONFIG_HOME"
ZEPA_PID=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

ZEPA_OWNERS=() # clipboard owners started by this test, ended with it
ZEPA_OFFERS=0

cleanup() {
  [ -n "$ZEPA_PID" ] && kill "$ZEPA_PID" 2>/dev/null || true
  [ -n "$ZEPA_PID" ] && wait "$ZEPA_PID" 2>/dev/null || true
  local pid
  for pid in "${ZEPA_OWNERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${ZEPA_KEEP:-}" ] || rm -rf "$ZEPA_TMP"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# count_cmp FUNCTION OP N: FUNCTION's output compared with N (for wait_for, which must run the
# function at every try, not once when its arguments are expanded).
count_cmp() { test "$("$1")" "$2" "$3"; }

# private_x_without_tray: a display of its own with openbox and no notification area, so that
# the shared server keeps its tray host; ended with the test (and a tray host the test started
# there as own_tray).
private_x_without_tray() {
  # Away from the low numbers other sessions use; a server that fails to take the number exits,
  # so a live process means the display is ours.
  own_x=""
  # shellcheck disable=SC2154 # own_tray: set by a test that starts a tray host there
  trap 'cleanup; kill ${own_tray:-} ${own_wm:-} ${own_x:-} 2>/dev/null || true' EXIT
  local n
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
}

# The window manager's view of the window ZEPA_WIN.
wm_state() { xprop -id "$ZEPA_WIN" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
iconic() { [ "$(wm_state)" = Iconic ]; }
managed() { [ "$(wm_state)" = Normal ]; }
# Hidden by the program itself: withdrawn, not merely iconified by the window manager.
withdrawn() { ! zepa_mapped && ! iconic; }

# Lays out a complete install: the program with the folders and files it expects beside it.
zepa_install() {
  cp "$ZEPA_BUILD_DIR/zepaclip" "$APP/"
  cp -r "$ZEPA_BUILD_DIR/data" "$APP/"
  rm -f "$APP"/data/image/temp/*.bmp
  cp "$ZEPA_BUILD_DIR/readme.htm" "$ZEPA_BUILD_DIR/skin.she" "$APP/" 2>/dev/null || true
}

zepa_window() { xdotool search --onlyvisible --name "^${ZEPA_TITLE}\$" | head -n 1; }

# Starts the program and waits until its window is on screen.
zepa_start() {
  [ -x "$APP/zepaclip" ] || zepa_install
  "$APP/zepaclip" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
  ZEPA_PID=$!
  wait_for 20 zepa_window || fail "the main window did not appear on $DISPLAY: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
  ZEPA_WIN=$(zepa_window)
}

zepa_running() { [ -n "$ZEPA_PID" ] && kill -0 "$ZEPA_PID" 2>/dev/null; }

# Sends keys to the main window ("ctrl+s", ...).
zepa_key() {
  xdotool windowactivate --sync "$ZEPA_WIN" 2>/dev/null || xdotool windowfocus --sync "$ZEPA_WIN"
  xdotool key --clearmodifiers "$@"
}

# xclip_offer TARGET FILE: xclip owns the CLIPBOARD with FILE's bytes as TARGET; returns once it
# owns it. It stays in the foreground and narrates each request it serves (xclip_served).
xclip_offer() {
  XCLIP_LOG="$ZEPA_TMP/xclip.$((++ZEPA_OFFERS)).log"
  xclip -selection clipboard -t "$1" -i "$2" -loops 1000000 -verbose >"$XCLIP_LOG" 2>&1 &
  ZEPA_OWNERS+=($!)
  wait_for 10 grep -q "request 1 of" "$XCLIP_LOG" || fail "xclip did not take the clipboard"
}
# xclip_served N: waits until the newest xclip has served its data N times (the list of formats
# does not count).
xclip_served() { wait_for 10 grep -q "request $(($1 + 1)) of" "$XCLIP_LOG"; }

clip_text() {
  printf '%s' "$1" >"$ZEPA_TMP/clip.in"
  xclip_offer UTF8_STRING "$ZEPA_TMP/clip.in"
}
clip_file() { xclip_offer "$1" "$2"; }

# copy_texts PREFIX FROM TO: copies PREFIX$i for each i, each one read by the program
# before the next is offered.
copy_texts() {
  local i
  for ((i = $2; i <= $3; i++)); do
    clip_text "$1$i"
    xclip_served 1 || fail "the text $1$i was not read"
  done
}

# owner_offer ARGS...: the tests' own owner offers everything given in one change (tests/tools/
# clipowner.cpp); owner_served FORMAT waits until the program has fetched that format,
# owner_listed until it has asked for the list of formats.
owner_offer() {
  OWNER_LOG="$ZEPA_TMP/owner.$((++ZEPA_OFFERS)).log"
  "$ZEPA_BUILD_DIR/tests/clipowner" "$@" >"$OWNER_LOG" 2>&1 &
  ZEPA_OWNERS+=($!)
  wait_for 10 grep -q '^ready' "$OWNER_LOG" || fail "clipowner did not take the clipboard"
}
owner_served() { wait_for 10 grep -q "^served $1" "$OWNER_LOG"; }
owner_listed() { wait_for 10 bash -c "sed -n '/^ready/,\$p' '$OWNER_LOG' | grep -q '^listed'"; }

# page_of TEXT...: the text archive page holding these texts, as UTF-8 (pages are GB18030), with
# '&', '<' and '>' escaped as the page escapes them (the quoted replacements keep '&' literal).
page_of() {
  printf '%s\r\n' '<html><head><meta http-equiv="Content-Language" content="zh-cn"><meta http-equiv="Content-Type" content="text/html; charset=gb2312"><title>Zepa粘贴板数据文件</title></head><body><p><font size="3" face="宋体">'
  local t
  for t in "$@"; do
    t=${t//&/'&amp;'}
    t=${t//</'&lt;'}
    t=${t//>/'&gt;'}
    printf '%s<br><br>\r\n' "${t//$'\n'/$'\r\n'}"
  done
  printf '%s\r\n' '</font></p></body></html>'
}
text_pages() { ls "$APP"/data/text/*.htm 2>/dev/null; }

# How many names in a folder match a pattern (grep's); 0 for a missing folder.
names_matching() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | grep -c "$2" || true; }
cache_files() { names_matching "$APP/data/image/temp" '\.bmp$'; }
cache_files_more_than() { [ "$(cache_files)" -gt "$1" ]; }
text_pages_at_least() { [ "$(text_pages | wc -l)" -ge "$1" ]; }

# Whether the program has ended (an ended child stays a zombie until waited for).
zepa_ended() {
  local state
  state=$(ps -o stat= -p "$ZEPA_PID" 2>/dev/null) || return 0
  [[ $state == Z* ]]
}

# zepa_barrier: a later change that must be captured. A picture is cached by the program's own
# event loop, so once it is on disk every earlier event has been handled: what should not have
# happened by then did not happen. Adds one cache file.
zepa_barrier() {
  local before
  before=$(cache_files)
  convert -size 3x2 "xc:#$(printf '%06x' $((RANDOM * 256 + RANDOM % 256)))" "$ZEPA_TMP/barrier.png"
  clip_file image/png "$ZEPA_TMP/barrier.png"
  wait_for 10 cache_files_more_than "$before" || fail "a later change was not captured"
}

# zepa_pass [ended]: every test ends here. The program must still be running, unless the test
# ended it on purpose ("ended").
# shellcheck disable=SC2120 # the argument is optional
zepa_pass() {
  if [ "${1:-}" != ended ] && [ -n "$ZEPA_PID" ]; then
    zepa_running || fail "the program ended"
  fi
  echo PASS
}

# The window of the program's icon docked in the tray host (trayer's "panel"); fails if none.
zepa_tray_icon() {
  local panel
  for panel in $(xdotool search --name '^panel$' 2>/dev/null); do
    xwininfo -id "$panel" -tree | awk '/\("zepaclip" "zepaclip"\)/ { print $1; exit }'
  done | grep .
}

# Whether the main window is on screen (hidden to the tray it is unmapped).
zepa_mapped() { xwininfo -id "$ZEPA_WIN" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Whether a popup of the program is on screen (a menu): a window of its own that the window
# manager does not manage, other than its icon docked in the tray host.
zepa_popup_open() {
  local w icon
  icon=$(zepa_tray_icon 2>/dev/null) || icon=0
  for w in $(xdotool search --onlyvisible --class zepaclip 2>/dev/null); do
    [ "$w" = "$((icon))" ] && continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
zepa_popup_closed() { ! zepa_popup_open; }
