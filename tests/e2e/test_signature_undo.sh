#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+F removes a typed signature from the text on show; Ctrl+Z right after brings every
# occurrence back, and the stored entry follows. Each state is read back from the archive page of
# 保存本页文本 (the first item of 数据), which keeps the entry. (Two saves in one second name their
# pages NAME.htm and NAME-2.htm.)
source "$(dirname "$0")/lib.sh"

ask_window() { xdotool search --onlyvisible --name '^清除签名$' | head -n 1; }
no_ask_window() { [ -z "$(ask_window)" ]; }
# save_this: 保存本页文本, then PAGE is the page it wrote (the one not seen before).
SEEN=""
save_this() {
  zepa_key alt+d Return
  wait_for 10 text_pages_at_least $(($(echo -n "$SEEN" | grep -c .) + 1)) || fail "保存本页文本 wrote no page"
  PAGE=$(text_pages | grep -vxF -e "${SEEN:-none}")
  SEEN+="$PAGE"$'\n'
}
shows() { iconv -f GB18030 -t UTF-8 "$PAGE" | cmp -s - <(page_of "$1"); }

ORIGINAL="body -- Site and more -- SITE end"
zepa_start
clip_text "$ORIGINAL"
xclip_served 1 || fail "the text was not read"

zepa_key ctrl+f
wait_for 10 ask_window || fail "Ctrl+F did not ask for the signature"
xdotool windowactivate --sync "$(ask_window)" 2>/dev/null || true
xdotool type --delay 50 " -- site"
xdotool key --clearmodifiers Return
wait_for 10 no_ask_window || fail "Return did not close the question"
save_this
shows "body and more end" || fail "the signature was not removed: $(iconv -f GB18030 -t UTF-8 "$PAGE")"

zepa_key ctrl+z
save_this
shows "$ORIGINAL" || fail "Ctrl+Z did not bring the text back: $(iconv -f GB18030 -t UTF-8 "$PAGE")"
zepa_pass
