#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Password managers mark a copied password with the format x-kde-passwordManagerHint holding
# "secret". Such a change is not captured at all, text alone or with a picture: no entry, no cache
# file, nothing in the archive. Any other content of that format captures as usual.
source "$(dirname "$0")/lib.sh"

convert -size 6x4 xc:red "$ZEPA_TMP/red.png"
convert -size 6x4 xc:lime "$ZEPA_TMP/green.png"
printf secret >"$ZEPA_TMP/secret"
printf public >"$ZEPA_TMP/public"
HINT=x-kde-passwordManagerHint
zepa_start

owner_offer --text "pw-only-text" --data "$HINT" "$ZEPA_TMP/secret"
owner_served "$HINT" || fail "the hint of a text was not read"
owner_offer --text "pw-with-picture" --image "$ZEPA_TMP/red.png" --data "$HINT" "$ZEPA_TMP/secret"
owner_served "$HINT" || fail "the hint of a text with a picture was not read"
zepa_barrier
[ "$(cache_files)" -eq 1 ] || fail "a secret picture was cached: $(ls "$APP/data/image/temp")"

owner_offer --text "kept-public" --image "$ZEPA_TMP/green.png" --data "$HINT" "$ZEPA_TMP/public"
owner_served text/plain || fail "a text with another hint was not read"
wait_for 10 count_cmp cache_files -eq 2 || fail "a picture with another hint was not cached"
owner_offer --text "kept-plain"
owner_served text/plain || fail "a plain text was not read"

# Saving everything writes every text the history holds.
zepa_key ctrl+s
wait_for 10 text_pages_at_least 1 || fail "no archive page"
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "kept-public" "kept-plain") ||
  fail "the archive page differs: $(iconv -f GB18030 -t UTF-8 "$(text_pages)")"
pictures=$(names_matching "$APP/data/image" '\.bmp$')
[ "$pictures" -eq 2 ] || fail "expected the barrier and the green picture archived, found $pictures"
for f in "$APP"/data/image/*.bmp; do
  [ "$(convert "$f" -format '%[pixel:p{0,0}]' info:)" != red ] || fail "the secret picture was archived"
done
zepa_pass
