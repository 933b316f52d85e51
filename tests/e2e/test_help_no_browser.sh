#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# When the default browser cannot be started, F1 shows its message in a box titled with the
# program's name; Return closes it and the program goes on. Two ways to fail: no xdg-open on the
# search path, and an xdg-open that finds no way to open the address and exits with 3.
source "$(dirname "$0")/lib.sh"

message_box() { xdotool search --onlyvisible --name '^Zepa超级剪贴板$' | head -n 1; }
message_box_shown() { [ -n "$(message_box)" ]; }
message_box_gone() { [ -z "$(message_box)" ]; }

NOBIN="$ZEPA_TMP/nobrowser"
FAILING="$ZEPA_TMP/failing"
mkdir -p "$NOBIN" "$FAILING"
cat >"$FAILING/xdg-open" <<'SH'
#!/bin/sh
echo "xdg-open: no method available for opening '$1'" >&2
exit 3
SH
chmod +x "$FAILING/xdg-open"

zepa_install
for bin in "$NOBIN" "$FAILING"; do
  # Started by its full path, with a search path that holds only the opener under test.
  PATH="$bin" "$APP/zepaclip" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
  ZEPA_PID=$!
  wait_for 20 zepa_window || fail "the main window did not appear"
  ZEPA_WIN=$(zepa_window) # zepa_key types into it

  zepa_key F1
  wait_for 10 message_box_shown || fail "no message box after F1 ($bin)"
  box=$(message_box)
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  xdotool key --clearmodifiers Return
  wait_for 10 message_box_gone || fail "Return did not close the message box ($bin)"
  zepa_running || fail "the program ended ($bin)"
  kill "$ZEPA_PID"
  wait "$ZEPA_PID" || true
done
ZEPA_PID=""
zepa_pass
