#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Options dialog driven with the keyboard only: Ctrl+O opens it with 确定 focused, the
# archive choice unlocks the folder boxes, a new text folder is typed, Return confirms. The
# settings file then holds the choice, and the next full text history is archived there.
source "$(dirname "$0")/lib.sh"

options_window() { xdotool search --onlyvisible --name '^选项$' | head -n 1; }
no_options_window() { [ -z "$(options_window)" ]; }
ini_has() { grep -qxF -- "$1" "$INI"; }
pages_in() { find "$1" -maxdepth 1 -name '*.htm' | grep -c . || true; }
archived_in_new_folder() { [ "$(pages_in "$NEW_FOLDER")" -ge 1 ]; }

# Each copy is served by an xclip of our own, kept in the foreground so that none outlives the
# test holding its output open; an older one ends by itself when the next takes the clipboard.
# Its log tells when the program has read the text, so copies are never merged by coming too fast.
CLIP_PID=""
CLIP_COUNT=0
text_was_read() { grep -q "request number 2" "$CLIP_LOG"; }
copy_and_wait() {
  CLIP_COUNT=$((CLIP_COUNT + 1))
  CLIP_LOG="$ZEPA_TMP/xclip-$CLIP_COUNT.log" # one each: an older xclip may still write to its own
  printf '%s' "$1" | xclip -selection clipboard -i -quiet -verbose >"$CLIP_LOG" 2>&1 &
  CLIP_PID=$!
  wait_for 10 text_was_read || fail "the program did not read copy: $1"
}
trap '[ -n "$CLIP_PID" ] && kill "$CLIP_PID" 2>/dev/null; cleanup' EXIT

NEW_FOLDER="$ZEPA_TMP/新的 文本"
mkdir -p "$NEW_FOLDER"

zepa_start
zepa_key ctrl+o
wait_for 10 options_window || fail "Ctrl+O did not open the Options dialog"
OPTIONS_WIN=$(options_window)

# Owned by the main window (so no taskbar entry of its own), a dialog window, centred on the screen.
xprop -id "$OPTIONS_WIN" WM_TRANSIENT_FOR | grep -q "window id" || fail "the dialog has no owner"
xprop -id "$OPTIONS_WIN" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "not a dialog window"
# Motif functions: close and move, but neither minimise (0x8) nor maximise (0x10).
FUNCTIONS=$(xprop -id "$OPTIONS_WIN" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
[ -n "$FUNCTIONS" ] && [ $((FUNCTIONS & 0x18)) = 0 ] && [ $((FUNCTIONS & 0x20)) != 0 ] ||
  fail "window functions $FUNCTIONS offer minimise or maximise, or no close"
read -r SW SH < <(xdotool getdisplaygeometry)
eval "$(xdotool getwindowgeometry --shell "$OPTIONS_WIN")"
CX=$((X + WIDTH / 2)) CY=$((Y + HEIGHT / 2))
[ $((CX - SW / 2)) -le 40 ] && [ $((SW / 2 - CX)) -le 40 ] && [ $((CY - SH / 2)) -le 40 ] &&
  [ $((SH / 2 - CY)) -le 40 ] || fail "the dialog is not centred: centre $CX,$CY on ${SW}x$SH"
[ -n "${ZEPA_SHOT:-}" ] && import -window root "$ZEPA_SHOT"
xdotool windowactivate --sync "$OPTIONS_WIN" 2>/dev/null || xdotool windowfocus --sync "$OPTIONS_WIN"

# 确定 -> 取消 -> the selected option button (overwrite); Down selects archive; Tab to the text folder.
xdotool key --clearmodifiers Tab Tab Down Tab ctrl+a
xdotool type --delay 120 "$NEW_FOLDER"
xdotool key --clearmodifiers Return
wait_for 10 no_options_window || fail "Return did not close the Options dialog"

wait_for 5 ini_has "AutoSave=True" || fail "AutoSave=True not stored: $(cat "$INI" 2>/dev/null)"
ini_has "txtPath=$NEW_FOLDER" || fail "the new text folder was not stored: $(cat "$INI")"
ini_has "imgPath=$APP/data/image" || fail "the picture folder changed: $(cat "$INI")"
grep -qxF "[Option]" "$INI" && grep -qxF "[Path]" "$INI" || fail "sections missing: $(cat "$INI")"

# The choice is in force without a restart: the 100th text archives the history into the new folder.
for i in $(seq 1 100); do
  copy_and_wait "text number $i"
done
wait_for 20 archived_in_new_folder || fail "no archive page in the new folder"
[ "$(pages_in "$NEW_FOLDER")" = 1 ] || fail "$(pages_in "$NEW_FOLDER") archive pages for one full history"
[ "$(pages_in "$APP/data/text")" = 0 ] || fail "an archive page went to the old folder"
zepa_pass
