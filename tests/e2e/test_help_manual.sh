#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# F1 and the forum item hand their one argument to the desktop's default browser: a stand-in
# xdg-open on the search path records what it gets. The program folder has blanks, a quote and
# a ';' in its name, which must reach the browser unchanged and run nothing else.
source "$(dirname "$0")/lib.sh"

APP="$ZEPA_TMP/my app; touch \"pwned\""
mkdir -p "$APP"
BIN="$ZEPA_TMP/bin"
ARGS="$ZEPA_TMP/xdg-open.args"
mkdir -p "$BIN"
cat >"$BIN/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$ARGS.tmp" && mv "$ARGS.tmp" "$ARGS"
SCRIPT
chmod +x "$BIN/xdg-open"
export PATH="$BIN:$PATH"

message_box_shown() { xdotool search --onlyvisible --name '^Zepa超级剪贴板$' | grep -q .; }

zepa_start
cd "$ZEPA_TMP"

zepa_key F1
wait_for 10 test -f "$ARGS" || fail "F1 started no browser"
expected=$(printf '1\n%s\n' "$APP/readme.htm")
[ "$(cat "$ARGS")" = "$expected" ] || fail "the browser got: $(cat "$ARGS")"
[ -e "$APP/readme.htm" ] || fail "the manual is not beside the program"
[ -e "$ZEPA_TMP/pwned" ] && fail "a part of the folder name was run as a command"
message_box_shown && fail "a message box appeared although the browser started"

# The forum: the second item of the help menu.
rm -f "$ARGS"
zepa_key alt+h
xdotool key Down Return
wait_for 10 test -f "$ARGS" || fail "the forum item started no browser"
[ "$(cat "$ARGS")" = "$(printf '1\nhttp://forum.example.org/zepaclip/\n')" ] ||
  fail "the browser got: $(cat "$ARGS")"
zepa_pass
