#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Entries held for a full archive disk outlast the program. Full histories of texts and pictures
# are held; a logout (SIGTERM) keeps them in a held file and in held picture files; a start with
# the disk still full keeps them; a copy killed outright (SIGKILL) keeps what it held too; and the
# first start once there is room archives every one of them, once, and says so in one box.
# Skipped where no file system can be mounted.
source "$(dirname "$0")/lib.sh"

ARCH="$ZEPA_TMP/archive"
mkdir -p "$ARCH"
mount -t tmpfs -o size=2m tmpfs "$ARCH" 2>/dev/null || { echo "SKIP: cannot mount a tmpfs"; exit 77; }
# A failure may leave a box open: the copy is killed, so that nothing waits for it.
on_exit() {
  local status=$?
  [ "$status" -eq 0 ] || [ -z "$ZEPA_PID" ] || kill -KILL "$ZEPA_PID" 2>/dev/null || true
  umount "$ARCH" 2>/dev/null || true
  cleanup
}
trap on_exit EXIT
mkdir -p "$ARCH/text" "$ARCH/image"
dd if=/dev/zero of="$ARCH/filler" bs=4k 2>/dev/null || true

printf '[Path]\ntxtPath=%s\nimgPath=%s\n[Option]\nAutoSave=True\n' "$ARCH/text" "$ARCH/image" >"$INI"
convert -size 6x5 xc:green "$ZEPA_TMP/green.png"

boxes() { xdotool search --onlyvisible --name '^Zepa超级剪贴板$' 2>/dev/null | wc -l; }
# Answers every box (a failure box for each kind may be open at once, the later on top).
dismiss_boxes() {
  local n box tries=0
  while n=$(boxes) && [ "$n" -gt 0 ]; do
    [ $((tries++)) -lt 10 ] || fail "a message box did not close"
    box=$(xdotool search --onlyvisible --name '^Zepa超级剪贴板$' 2>/dev/null | tail -n 1)
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    wait_for 5 count_cmp boxes -lt "$n" || true
  done
}
held_pictures() { find "$APP/data/image/temp" -name 'held-*.bmp' | wc -l; }
held_files() { find "$APP" -maxdepth 1 -name 'zepaclip-held-*.dat' | wc -l; }
# A full history of each: 100 texts named PREFIX0..99 and 100 pictures.
fill_histories() {
  copy_texts "$1" 0 99
  local i
  for ((i = 0; i < 100; i++)); do
    clip_file image/png "$ZEPA_TMP/green.png"
    xclip_served 1 || fail "picture $i of $1 was not read"
  done
}
end_with() {
  kill -"$1" "$ZEPA_PID"
  wait_for 20 zepa_ended || fail "SIG$1 did not end the program"
  wait "$ZEPA_PID" 2>/dev/null || true
  ZEPA_PID=""
}

zepa_start
fill_histories "term-"
wait_for 20 count_cmp boxes -ge 1 || fail "the failed archive was not reported"
dismiss_boxes
end_with TERM
grep -q '保留在' "$ZEPA_TMP/stderr.log" || fail "the logout did not say where the entries are kept: $(cat "$ZEPA_TMP/stderr.log")"
[ "$(held_files)" -eq 1 ] || fail "expected one held file, found $(held_files)"
[ "$(held_pictures)" -eq 100 ] || fail "expected 100 held pictures, found $(held_pictures)"

# The disk is still full: the start keeps what is held; then a kill keeps what this copy held.
zepa_start
wait_for 20 count_cmp boxes -ge 1 || fail "the failed archive at start was not reported"
dismiss_boxes
fill_histories "kill-"
dismiss_boxes
end_with KILL
[ "$(held_pictures)" -eq 200 ] || fail "expected 200 held pictures after the kill, found $(held_pictures)"
[ "$(held_files)" -ge 1 ] || fail "the held file is gone after the kill"
[ -z "$(ls "$ARCH/text")$(ls "$ARCH/image")" ] || fail "something was written to the full disk"

rm "$ARCH/filler"
zepa_start
wait_for 60 count_cmp boxes -ge 1 || fail "the start did not say it archived the held entries"
import -window root "$ZEPA_TMP/start.png" 2>/dev/null || true
[ "$(boxes)" -eq 1 ] || fail "the start showed $(boxes) boxes"
dismiss_boxes
all_texts() { for p in "$ARCH"/text/*.htm; do iconv -f GB18030 -t UTF-8 "$p"; done | grep -E '^(term|kill)-[0-9]+<br><br>' | sort; }
expected_texts() { for p in term- kill-; do for i in $(seq 0 99); do printf '%s%s<br><br>\r\n' "$p" "$i"; done; done | sort; }
diff <(all_texts) <(expected_texts) >/dev/null || fail "the archived texts differ: $(diff <(all_texts) <(expected_texts) | head -n 5)"
copies=$(find "$ARCH/image" -name '*.bmp' | wc -l)
[ "$copies" -eq 200 ] || fail "expected 200 picture copies, found $copies"
[ "$(held_pictures)" -eq 0 ] || fail "held pictures stayed after they were copied"
[ "$(held_files)" -eq 0 ] || fail "the held file stayed after everything was written"
zepa_barrier
[ "$(boxes)" -eq 0 ] || fail "a second box appeared"
zepa_pass
