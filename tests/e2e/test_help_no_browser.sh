# SPDX-License-Identifier: GPL-3.0-or-later
# With no default browser to be found, F1 shows its message in a box titled with the program's
# name; Return closes it and the program goes on.
source "$(dirname "$0")/lib.sh"

NOBIN="$ZEPA_TMP/nobrowser"
mkdir -p "$NOBIN"
message_box() { xdotool search --onlyvisible --name '^Zepa超级剪贴板$' | head -n 1; }
message_box_shown() { [ -n "$(message_box)" ]; }
message_box_gone() { [ -z "$(message_box)" ]; }

zepa_install
# Started by its full path, with a search path that holds no xdg-open.
PATH="$NOBIN" "$APP/zepaclip" >"$ZEPA_TMP/stdout.log" 2>"$ZEPA_TMP/stderr.log" &
ZEPA_PID=$!
wait_for 20 zepa_window || fail "the main window did not appear"
ZEPA_WIN=$(zepa_window)

zepa_key F1
wait_for 10 message_box_shown || fail "no message box after F1"
box=$(message_box)
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
wait_for 10 message_box_gone || fail "Return did not close the message box"
zepa_pass
