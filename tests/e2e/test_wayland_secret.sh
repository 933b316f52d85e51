#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On sway: a password manager's copy (x-kde-passwordManagerHint holding "secret") is never
# fetched, neither its text nor its picture, and leaves no entry; the next ordinary copy is
# captured as usual.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

sway_start enable
zepa_start_wayland

OWNER_LOG="$ZEPA_TMP/owner.log"
printf secret >"$ZEPA_TMP/secret"
chown "$ZEPA_TEST_USER" "$ZEPA_TMP/secret"
# Asked for its text or its picture, this owner would never answer: the log tells whether it was.
hang_owner "$OWNER_LOG" --serve x-kde-passwordManagerHint "$ZEPA_TMP/secret" "text/plain;charset=utf-8" image/png
wait_for 10 grep -q '^asked x-kde-passwordManagerHint' "$OWNER_LOG" || fail "the hint was not read"

wl_copy_read "after the secret" || fail "the next copy was not read"
if grep -E '^asked (text|image)/' "$OWNER_LOG"; then
  fail "the secret's content was asked for"
fi

as_user swaymsg -q '[class="zepaclip"] focus'
wait_for 10 focused_is zepaclip || fail "the window did not get the focus"
as_user xdotool key --clearmodifiers ctrl+s
wait_for 10 text_pages_at_least 1 || fail "no archive page"
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "after the secret") ||
  fail "the archive page differs: $(iconv -f GB18030 -t UTF-8 "$(text_pages)")"
zepa_pass
