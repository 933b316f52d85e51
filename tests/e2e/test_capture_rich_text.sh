#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A change that offers only rich text starts a text capture, which reads the plain text: there is
# none, so an empty text is taken (and only once in a row, like any text).
source "$(dirname "$0")/lib.sh"

printf '[Option]\nAutoSave=True\n' >"$INI"
printf '{\\rtf1\\ansi {\\b bold} text}' >"$ZEPA_TMP/rich.rtf"
zepa_start

owner_offer --data text/rtf "$ZEPA_TMP/rich.rtf"
owner_listed || fail "the formats were not asked for"
owner_offer --data text/rtf "$ZEPA_TMP/rich.rtf"
owner_listed || fail "the formats were not asked for the second time"
copy_texts "text " 2 100
wait_for 10 text_pages_at_least 1 || fail "no archive page after 100 texts"
expected=("")
for i in $(seq 2 100); do expected+=("text $i"); done
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "${expected[@]}") || fail "page content differs"
zepa_pass
