#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A change that offers only a file list adds no entry; the texts that follow are taken as usual.
source "$(dirname "$0")/lib.sh"

printf '[Option]\nAutoSave=True\n' >"$INI"
printf 'file:///etc/hostname\r\nfile:///etc/passwd\r\n' >"$ZEPA_TMP/files.txt"
zepa_start

# xclip offers exactly the file list (a Qt owner would add text/plain beside it). Only the list
# of formats may be fetched, which xclip does not report; the texts that follow show that the
# list made no entry and was never fetched.
clip_file text/uri-list "$ZEPA_TMP/files.txt"
files_log=$XCLIP_LOG
copy_texts "text " 1 100
wait_for 10 text_pages_at_least 1 || fail "no archive page after 100 texts"
expected=()
for i in $(seq 1 100); do expected+=("text $i"); done
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "${expected[@]}") ||
  fail "the file list made an entry"
! grep -q "request 2 of" "$files_log" || fail "the file list itself was fetched"
[ "$(cache_files)" -eq 0 ] || fail "a picture was cached"
zepa_pass
