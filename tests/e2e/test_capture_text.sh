#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plain texts copied in another program fill the text history; with AutoSave on, the 100th is
# archived as one GB18030 page with CR LF lines and the history starts again at 00.
source "$(dirname "$0")/lib.sh"

printf '[Option]\nAutoSave=True\n' >"$INI"
zepa_start

first=$'第一行 <b>markup</b> & 😀 €\n第二行'
clip_text "$first"
xclip_served 1 || fail "the first text was not read"
# The same text again is no new entry.
clip_text "$first"
xclip_served 1 || fail "the repeated text was not read"
copy_texts "text " 2 99
[ -z "$(text_pages)" ] || fail "a page was written before the history was full"
copy_texts "text " 100 100

wait_for 10 text_pages_at_least 1 || fail "no archive page after 100 texts"
page=$(text_pages)
[ "$(echo "$page" | wc -l)" -eq 1 ] || fail "more than one page: $page"
[[ "$(basename "$page")" =~ ^[0-9]{14}\.htm$ ]] || fail "page name $(basename "$page")"

expected=("$first")
for i in $(seq 2 100); do expected+=("text $i"); done
iconv -f GB18030 -t UTF-8 "$page" | cmp - <(page_of "${expected[@]}") || fail "page content differs"
# The header's Chinese is in GBK bytes, not UTF-8.
head -c 400 "$page" | grep -q $'\xd5\xb3\xcc\xf9\xb0\xe5' || fail "header title is not GBK"
[ "$(grep -c $'\r$' "$page")" -eq "$(wc -l <"$page")" ] || fail "a line does not end in CR LF"

# The history starts again at 00: the next hundred texts make a second page of their own.
copy_texts "again " 1 100
wait_for 10 text_pages_at_least 2 || fail "no second page"
second=$(text_pages | grep -vxF "$page")
expected=()
for i in $(seq 1 100); do expected+=("again $i"); done
iconv -f GB18030 -t UTF-8 "$second" | cmp - <(page_of "${expected[@]}") || fail "second page content differs"
zepa_pass
