# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the tests that try an installed copy (cmake --install, the Debian package) the way
# a user's desktop session runs it: as an unprivileged user with a fresh home, from a prefix that
# user may not write to. As root the program runs as the test user; otherwise as ourselves.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/test-user.sh"

chmod 755 "$ZEPA_TMP"
USER_HOME="$ZEPA_TMP/home"
STUB_BIN="$USER_HOME/stub-bin"
BROWSER_ARGS="$USER_HOME/xdg-open.args"
mkdir -p "$STUB_BIN"
# F1 hands the manual to the desktop's browser: a stand-in records what it gets.
cat >"$STUB_BIN/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$BROWSER_ARGS.tmp" && mv "$BROWSER_ARGS.tmp" "$BROWSER_ARGS"
SCRIPT
chmod 755 "$STUB_BIN/xdg-open"
if [ "$(id -u)" -eq 0 ]; then
  ensure_test_user
  chown -R "$ZEPA_TEST_USER:" "$USER_HOME"
  USER_RUNTIME=$(test_user_runtime_dir)
  # Xvfb listens on its local socket only; let the user in should access control be on.
  command -v xhost >/dev/null && xhost "+SI:localuser:$ZEPA_TEST_USER" >/dev/null 2>&1 || true
else
  USER_RUNTIME="${XDG_RUNTIME_DIR:-$ZEPA_TMP}"
fi
USER_DATA="$USER_HOME/.local/share/zepaclip"
USER_CACHE="$USER_DATA/data/image/temp"
ZEPA_RUNNER=""

installed_cleanup() {
  [ -n "$ZEPA_RUNNER" ] && kill "$ZEPA_RUNNER" 2>/dev/null || true
  cleanup
}
trap installed_cleanup EXIT

# installed_start BINARY: starts the installed program as the user and waits for its window.
# ZEPA_PID is the program itself; ZEPA_RUNNER the process whose status is the program's.
installed_start() {
  local vars=(HOME="$USER_HOME" USER="$(id -un)" PATH="$STUB_BIN:/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$USER_RUNTIME")
  rm -f "$USER_HOME/pid"
  # shellcheck disable=SC2016
  local launch=(bash -c 'echo $$ >"$HOME/pid" && exec "$0"' "$1")
  if [ "$(id -u)" -eq 0 ]; then
    ZEPA_USER_ENV="${vars[*]:0:1} ${vars[*]:2}" as_test_user "${launch[@]}" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
  else
    env -i "${vars[@]}" "${launch[@]}" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
  fi
  ZEPA_RUNNER=$!
  wait_for 10 test -s "$USER_HOME/pid" || fail "the program was not started"
  ZEPA_PID=$(cat "$USER_HOME/pid")
  wait_for 20 zepa_window || fail "the main window did not appear: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
  ZEPA_WIN=$(zepa_window)
}

# installed_exercise SHARE: a text and a picture are captured into the user's data folder, which
# is private to the user, and F1 opens the installed manual in SHARE.
installed_exercise() {
  local share=$1
  clip_text "installed 安装 text"
  xclip_served 1 || fail "the text was not read"
  convert -size 13x7 xc:red "$ZEPA_TMP/red.png"
  clip_file image/png "$ZEPA_TMP/red.png"
  wait_for 10 test -s "$USER_CACHE/图像00.bmp" || fail "the picture did not land in $USER_CACHE"
  [ "$(identify -format '%wx%h' "$USER_CACHE/图像00.bmp")" = 13x7 ] || fail "a wrong picture was cached"

  local d
  for d in .local .local/share .local/share/zepaclip .local/share/zepaclip/data \
    .local/share/zepaclip/data/text .local/share/zepaclip/data/image .local/share/zepaclip/data/image/temp \
    .local/share/zepaclip/data/other; do
    [ "$(stat -c %a "$USER_HOME/$d")" = 700 ] || fail "$USER_HOME/$d has mode $(stat -c %a "$USER_HOME/$d"), not 700"
  done
  [ "$(stat -c %a "$USER_CACHE/图像00.bmp")" = 600 ] ||
    fail "the cached picture has mode $(stat -c %a "$USER_CACHE/图像00.bmp"), not 600"
  [ "$(stat -c %U "$USER_CACHE/图像00.bmp")" = "$(stat -c %U "$USER_HOME")" ] || fail "the picture belongs to another user"

  zepa_key F1
  wait_for 10 test -f "$BROWSER_ARGS" || fail "F1 started no browser"
  [ "$(cat "$BROWSER_ARGS")" = "$(printf '1\n%s\n' "$share/readme.htm")" ] ||
    fail "F1 opened $(cat "$BROWSER_ARGS") instead of the installed manual"
}

# installed_terminate: SIGTERM, as at logout, ends the program with status 0 and an empty cache.
installed_terminate() {
  kill -TERM "$ZEPA_PID"
  local status=0
  wait "$ZEPA_RUNNER" || status=$?
  ZEPA_RUNNER=""
  ZEPA_PID=""
  [ $status -eq 0 ] || fail "after SIGTERM the exit status is $status"
  [ -z "$(ls -A "$USER_CACHE")" ] || fail "the cache still holds $(ls "$USER_CACHE")"
}

# tree_state DIR: every path below DIR with its mode, size and time, to compare before and after.
tree_state() { find "$1" -printf '%p %m %s %T@\n' | sort; }
