#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A text folder on a full disk (a small tmpfs): the automatic archive of a full history fails,
# the user is told once with the system's reason, captures go on, and once there is room again
# the next capture writes every held text. Skipped where no file system can be mounted.
source "$(dirname "$0")/lib.sh"

mkdir -p "$APP/data/text"
mount -t tmpfs -o size=256k tmpfs "$APP/data/text" 2>/dev/null || { echo "SKIP: cannot mount a tmpfs"; exit 77; }
trap 'umount "$APP/data/text" 2>/dev/null || true; cleanup' EXIT
dd if=/dev/zero of="$APP/data/text/filler" bs=4k 2>/dev/null || true

printf '[Option]\nAutoSave=True\n' >"$INI"
zepa_start
boxes() { xdotool search --onlyvisible --name '^Zepa超级剪贴板$' 2>/dev/null | wc -l; }

copy_texts "full-" 0 99
wait_for 20 count_cmp boxes -ge 1 || fail "the failed archive was not reported"
# Captures go on while the box is open; the failure streak is told only once.
copy_texts "more-" 0 4
zepa_barrier
[ "$(boxes)" -eq 1 ] || fail "expected one message box, found $(boxes)"
[ -z "$(find "$APP/data/text" -mindepth 1 -maxdepth 1 ! -name filler)" ] || fail "something was written to the full disk: $(ls -A "$APP/data/text")"
box=$(xdotool search --onlyvisible --name '^Zepa超级剪贴板$' | head -n 1)
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_for 10 count_cmp boxes -eq 0 || fail "the message box did not close"

rm "$APP/data/text/filler"
clip_text "room again"
xclip_served 1 || fail "the text after the disk was emptied was not read"
page_with_all() {
  local p
  for p in "$APP"/data/text/*.htm; do
    [ -e "$p" ] || continue
    [ "$(grep -c '^full-[0-9]*<br><br>' "$p")" -eq 100 ] && return 0
  done
  return 1
}
wait_for 20 page_with_all || fail "the held texts were not written once there was room: $(ls "$APP/data/text")"
[ "$(boxes)" -eq 0 ] || fail "a second box appeared"
zepa_pass
