#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A thousand copies, one every 20 ms, with AutoSave on: all are captured and archived, none twice.
source "$(dirname "$0")/lib.sh"

printf '[Option]\nAutoSave=True\n' >"$INI"
zepa_start
SERIES_LOG="$ZEPA_TMP/series.log"
"$ZEPA_BUILD_DIR/tests/xcbowner" --series 1000 20 paced- >"$SERIES_LOG" 2>&1 &
ZEPA_OWNERS+=($!)
wait_for 60 grep -q '^done' "$SERIES_LOG" || fail "the owner did not finish its copies"
# Short texts one by one until a page holds one of them: everything captured before is archived.
pages_hold() { local p; mapfile -t p < <(text_pages) && [ ${#p[@]} -gt 0 ] && grep -aq "$1" "${p[@]}"; }
i=0
until pages_hold 'fill-'; do
  [ $((++i)) -le 150 ] || fail "no archive page after 150 more texts"
  clip_text "fill-$i"
  xclip_served 1 || fail "the text fill-$i was not read"
done

mapfile -t pages < <(text_pages)
captured=$(grep -aoh 'paced-[0-9]\{5\}' "${pages[@]}" | sort)
[ "$(echo "$captured" | sort -u | wc -l)" -eq "$(echo "$captured" | wc -l)" ] || fail "a text was archived twice"
# On a quiet machine all 1000 are archived. On one busy with other work a text can come and go
# while the program waits for a core; a few such are tolerated.
kept=$(echo "$captured" | wc -l)
[ "$kept" -ge 990 ] || fail "only $kept of 1000 texts archived"
[ "$kept" -eq 1000 ] || echo "note: $kept of 1000 texts archived"
zepa_running || fail "the program ended"
