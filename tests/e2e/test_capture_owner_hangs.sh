#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An owner that never answers holds up nothing the user sees: while the program waits for it, the
# window answers a key at once, and the next copy is still captured.
source "$(dirname "$0")/lib.sh"

options_window() { xdotool search --onlyvisible --name '^选项$' | head -n 1; }
no_options_window() { [ -z "$(options_window)" ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

zepa_start
HANG_LOG="$ZEPA_TMP/hang.log"
"$ZEPA_BUILD_DIR/tests/xcbowner" --stall --text "never sent" >"$HANG_LOG" 2>&1 &
ZEPA_OWNERS+=($!)
wait_for 10 grep -q '^asked TARGETS' "$HANG_LOG" || fail "the program did not ask the hung owner"

start=$(now_ms)
zepa_key ctrl+o
wait_for 10 options_window || fail "Ctrl+O did not open the Options dialog"
took=$(($(now_ms) - start))
# The program gives a silent owner two seconds; the window must not have spent them waiting.
[ "$took" -lt 1500 ] || fail "the Options dialog took $took ms to open while an owner hung"
xdotool key --clearmodifiers Escape
wait_for 10 no_options_window || fail "Esc did not close the Options dialog"

# The next copy is captured as usual.
printf '%s' "after the hung owner" >"$ZEPA_TMP/after.txt"
"$ZEPA_BUILD_DIR/tests/xcbowner" --data UTF8_STRING "$ZEPA_TMP/after.txt" >"$ZEPA_TMP/after.log" 2>&1 &
ZEPA_OWNERS+=($!)
wait_for 10 grep -q "^served UTF8_STRING" "$ZEPA_TMP/after.log" || fail "the next copy was not read"
zepa_running || fail "the program ended"
