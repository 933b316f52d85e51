#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A settings file full of junk does not stop the program: it starts, captures and shows its icon.
source "$(dirname "$0")/lib.sh"

{
  printf '[Path\n=\ntxtPath\n[Option]\nAutoSave=True\nAutoSave=perhaps\n\377\376\000garbage\n'
  head -c 1048576 /dev/urandom
} >"$INI"

zepa_start
wait_for 10 zepa_tray_icon || fail "no icon docked in the tray host"
convert -size 8x8 xc:green "$ZEPA_TMP/green.png"
clip_file image/png "$ZEPA_TMP/green.png"
wait_for 10 test -f "$APP/data/image/temp/图像00.bmp" || fail "capture does not work after a damaged settings file"
zepa_pass
