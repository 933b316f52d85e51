#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One typed character changes one character of the stored text: a text with every kind of line
# break (CR LF, lone CR, LF, U+2028, U+2029, the noncharacter U+FDD0) is copied in, an X is typed
# at its end, and the entry copied back gives the same bytes with the X, every break as it was.
source "$(dirname "$0")/lib.sh"

clipboard_is() { cmp -s <(xclip -selection clipboard -o 2>/dev/null) "$1"; }

ORIGINAL=$'alpha\r\nbeta\r\ngamma\rdelta\u2028epsilon\u2029zeta\uFDD0eta\nomega'
printf '%sX' "$ORIGINAL" >"$ZEPA_TMP/want"

zepa_start
clip_text "$ORIGINAL"
xclip_served 1 || fail "the text was not read"
zepa_key ctrl+End X
# Tab goes from the text box to the list, Return puts the entry on show back on the clipboard.
zepa_key Tab Return
wait_for 10 clipboard_is "$ZEPA_TMP/want" ||
  fail "the copy back differs: $(xclip -selection clipboard -o | od -c | head -n 8)"
zepa_pass
