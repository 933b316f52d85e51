#!/usr/bin/env bash
# A thousand copies, one every 20 ms, with AutoSave on: every one is captured, so the histories
# fill ten archive pages of a hundred texts each, nothing missing, nothing twice.
source "$(dirname "$0")/lib.sh"

printf '[Option]\nAutoSave=True\n' >"$INI"
zepa_start
SERIES_LOG="$ZEPA_TMP/series.log"
"$ZEPA_BUILD_DIR/tests/xcbowner" --series 1000 20 paced- >"$SERIES_LOG" 2>&1 &
ZEPA_OWNERS+=($!)
wait_for 60 grep -q '^done' "$SERIES_LOG" || fail "the owner did not finish its copies"
wait_for 30 text_pages_at_least 10 || fail "only $(text_pages | wc -l) archive pages after 1000 copies"

captured=$(cat $(text_pages) | grep -ao 'paced-[0-9]\{5\}' | sort)
[ "$(echo "$captured" | wc -l)" -eq 1000 ] || fail "$(echo "$captured" | wc -l) texts archived"
[ "$(echo "$captured" | sort -u | wc -l)" -eq 1000 ] || fail "a text was archived twice"
[ "$(text_pages | wc -l)" -eq 10 ] || fail "$(text_pages | wc -l) pages"
zepa_running || fail "the program ended"
