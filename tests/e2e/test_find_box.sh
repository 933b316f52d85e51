#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The find box through the keyboard: Ctrl+E, a word, Shift+Return copies the entry holding it;
# F3, a word, Return selects the entry in the window, where Return copies it back as usual.
source "$(dirname "$0")/lib.sh"
zepa_start
clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }

copy_texts "plain entry " 0 3
clip_text $'first line\nthe Needle is on the second line'
xclip_served 1 || fail "the text with the needle was not read"
copy_texts "later entry " 0 1

zepa_key ctrl+e
xdotool type --delay 30 "needle"
xdotool key shift+Return
wait_for 10 clipboard_is $'first line\nthe Needle is on the second line' ||
  fail "Shift+Return did not copy the entry found: $(xclip -selection clipboard -o)"

clip_text "something else"
xclip_served 1 || fail "the next text was not read"
zepa_key F3
xdotool type --delay 30 "entry 2"
xdotool key Return
# The entry is selected in its list and has the focus: Return there copies it back.
xdotool key Return
wait_for 10 clipboard_is "plain entry 2" || fail "Return did not select the entry found: $(xclip -selection clipboard -o)"
zepa_pass
