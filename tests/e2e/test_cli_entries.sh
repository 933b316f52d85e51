#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line reads the running copy's entries: --list names each, --print gives a text's
# bytes exactly as they were copied, --copy puts an entry back on the clipboard; a missing copy,
# an unknown label, a picture asked to print and a missing label each end with their own status.
source "$(dirname "$0")/lib.sh"
zepa_install
BIN="$APP/zepaclip"

# status_of ARGS...: runs the program, sets status; its output goes to out and err.
status_of() {
  status=0
  timeout 20 "$BIN" "$@" >"$ZEPA_TMP/out" 2>"$ZEPA_TMP/err" || status=$?
}

status_of --list
[ $status -eq 3 ] || fail "--list with no running copy ended with $status"
grep -q 'no running copy' "$ZEPA_TMP/err" || fail "no message for a missing copy: $(cat "$ZEPA_TMP/err")"
[ ! -s "$ZEPA_TMP/out" ] || fail "output without a running copy"

zepa_start
# Texts as they come from other programs: CR LF and LF line ends, a tab, trailing blanks, and
# characters beyond the BMP.
printf 'first line\r\nsecond line\r\n' >"$ZEPA_TMP/t0"
printf '中文 ünï\tcode \xf0\x9f\x98\x80 end  \n\n' >"$ZEPA_TMP/t1"
printf 'plain' >"$ZEPA_TMP/t2"
for i in 0 1 2; do
  clip_file UTF8_STRING "$ZEPA_TMP/t$i"
  xclip_served 1 || fail "text $i was not read"
done
convert -size 7x5 xc:red "$ZEPA_TMP/p.png"
clip_file image/png "$ZEPA_TMP/p.png"
wait_for 10 cache_files_more_than 0 || fail "the picture was not captured"

status_of --list
[ $status -eq 0 ] || fail "--list ended with $status: $(cat "$ZEPA_TMP/err")"
printf '文本00\ttext\t%s\tfirst line\n文本01\ttext\t%s\t中文 ünï code 😀 end  \n文本02\ttext\t5\tplain\n图像00\tpicture\t7×5\t\n' \
  "$(wc -c <"$ZEPA_TMP/t0")" "$(wc -c <"$ZEPA_TMP/t1")" >"$ZEPA_TMP/list.expected"
cmp "$ZEPA_TMP/out" "$ZEPA_TMP/list.expected" || fail "--list: $(cat "$ZEPA_TMP/out")"

for i in 0 1 2; do
  status_of --print "文本0$i"
  [ $status -eq 0 ] || fail "--print 文本0$i ended with $status"
  cmp "$ZEPA_TMP/out" "$ZEPA_TMP/t$i" || fail "--print 文本0$i is not what was copied: $(od -c "$ZEPA_TMP/out" | head)"
done

# --copy puts the entry back: what another program pastes is the same bytes.
status_of --copy 文本01
[ $status -eq 0 ] || fail "--copy ended with $status"
pasted() { xclip -selection clipboard -o -t UTF8_STRING >"$ZEPA_TMP/pasted" 2>/dev/null && cmp -s "$ZEPA_TMP/pasted" "$ZEPA_TMP/t$1"; }
wait_for 10 pasted 1 || fail "--copy 文本01 did not put the text on the clipboard"
status_of --copy 图像00
[ $status -eq 0 ] || fail "--copy of a picture ended with $status"
picture_pasted() { xclip -selection clipboard -o -t image/png >"$ZEPA_TMP/pasted.png" 2>/dev/null && [ "$(identify -format '%wx%h' "$ZEPA_TMP/pasted.png")" = 7x5 ]; }
wait_for 10 picture_pasted || fail "--copy 图像00 did not put the picture on the clipboard"

check_failure() { # STATUS WORDS ARGS...
  local want=$1 words=$2
  shift 2
  status_of "$@"
  [ $status -eq "$want" ] || fail "$* ended with $status, not $want"
  grep -q "$words" "$ZEPA_TMP/err" || fail "$*: no clear message: $(cat "$ZEPA_TMP/err")"
  [ ! -s "$ZEPA_TMP/out" ] || fail "$*: something on standard output"
}
check_failure 4 'no entry labelled 文本07' --print 文本07
check_failure 4 'no entry labelled nothing' --copy nothing
check_failure 5 'is a picture' --print 图像00
check_failure 2 'need a label' --print

# As with a double-click, the copy back is captured as the newest entry, byte for byte.
status_of --print 文本03
[ $status -eq 0 ] || fail "--print 文本03 ended with $status"
cmp -s "$ZEPA_TMP/out" "$ZEPA_TMP/t1" || fail "the copy back was not captured as 文本03"
zepa_pass
