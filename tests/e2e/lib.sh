# Sourced by the end-to-end tests. Each test runs its own copy of the program in a fresh
# application folder with its own settings file, on the X server named by DISPLAY.
set -euo pipefail

: "${ZEPA_BUILD_DIR:?set by ctest}"
: "${DISPLAY:?the end-to-end tests need an X server (tools/test.sh starts one)}"
ZEPA_TITLE="Zepa剪贴板2.2版"

ZEPA_TMP=$(mktemp -d /tmp/zepa-e2e.XXXXXX)
APP="$ZEPA_TMP/app"
export XDG_CONFIG_HOME="$ZEPA_TMP/config"
INI="$XDG_CONFIG_HOME/Zepa超级剪贴板.ini"
mkdir -p "$APP" "$XDG_CONFIG_HOME"
ZEPA_PID=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cleanup() {
  [ -n "$ZEPA_PID" ] && kill "$ZEPA_PID" 2>/dev/null || true
  [ -n "$ZEPA_PID" ] && wait "$ZEPA_PID" 2>/dev/null || true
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

clip_text() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }
clip_file() { xclip -selection clipboard -t "$1" -i "$2" >/dev/null 2>&1; }

cache_files() { ls "$APP/data/image/temp" 2>/dev/null | grep -c '\.bmp$' || true; }

# Whether the program has ended (an ended child stays a zombie until waited for).
zepa_ended() {
  local state
  state=$(ps -o stat= -p "$ZEPA_PID" 2>/dev/null) || return 0
  [[ $state == Z* ]]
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
