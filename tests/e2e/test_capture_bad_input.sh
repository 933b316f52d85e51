#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Bad clipboard content and bad owners: no crash, and later changes are still captured.
source "$(dirname "$0")/lib.sh"

zepa_start

# Picture data that does not decode takes no number.
head -c 3000 /dev/urandom >"$ZEPA_TMP/garbage.png"
clip_file image/png "$ZEPA_TMP/garbage.png"
xclip_served 1 || fail "the picture data was not read"

# A text with NUL characters and bytes that are no UTF-8.
printf 'a\0b\xff\xfe c' >"$ZEPA_TMP/odd.txt"
clip_file UTF8_STRING "$ZEPA_TMP/odd.txt"
xclip_served 1 || fail "the odd text was not read"

# 24 MB of text in lines (sent in pieces).
head -c 24000000 < <(yes 'a line of text, repeated until the whole is twenty-four megabytes') >"$ZEPA_TMP/big.txt"
clip_file UTF8_STRING "$ZEPA_TMP/big.txt"
wait_for 30 grep -q "request 2 of" "$XCLIP_LOG" || fail "the big text was not read"

# Once this small text has been read, the program is done with the big one.
clip_text "before the bad owners"
xclip_served 1 || fail "a text after the big one was not read"

# An owner that dies before the program asks it anything.
owner_offer --text "gone"
kill -9 "${ZEPA_OWNERS[-1]}"
wait "${ZEPA_OWNERS[-1]}" 2>/dev/null || true
# An owner that never answers: the program waits at most the platform's transfer timeout.
owner_offer --text "stalled" --stall
sleep 0.3 # pace: let the program start asking the stalled owner
clip_text "after the bad owners"
wait_for 12 grep -q "request 2 of" "$XCLIP_LOG" || fail "a later text was not captured in time"

convert -size 9x9 xc:blue "$ZEPA_TMP/blue.png"
clip_file image/png "$ZEPA_TMP/blue.png"
wait_for 10 test -s "$APP/data/image/temp/图像00.bmp" || fail "a later picture was not captured as 图像00"
[ "$(cache_files)" -eq 1 ] || fail "the undecodable picture was cached"
zepa_pass
