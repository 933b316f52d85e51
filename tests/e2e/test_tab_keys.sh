#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tab and Shift+Tab in the text box move the focus along the tab order and never reach the stored
# text; Ctrl+Tab types a tab. The stored text is read back from the archive page of a save.
source "$(dirname "$0")/lib.sh"

zepa_start
clip_text "abc"
xclip_served 1 || fail "the text was not read"
# Tab leaves the text box for the text list, where x selects nothing; Shift+Tab comes back.
zepa_key ctrl+End Tab x shift+Tab ctrl+End y ctrl+Tab z
zepa_key ctrl+s
wait_for 10 text_pages_at_least 1 || fail "no archive page"
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of $'abcy\tz') ||
  fail "the stored text differs: $(iconv -f GB18030 -t UTF-8 "$(text_pages)" | sed -n 2p | od -c | head)"
zepa_pass
