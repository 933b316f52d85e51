# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck shell=bash
# Sourced by test_desktop_*.sh with the desktop (kwin, gnome) and whether XWayland runs
# (xwayland, wayland). With a Wayland-native window holding the focus: 100 texts copied with
# wl-copy are all captured in order (AutoSave archives them as one page), a PNG reaches the
# picture cache, a text put back is what wl-paste reads, and an owner that never answers leaves
# the window answering.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

desktop=$1
xwayland=$2
printf '[Option]\nAutoSave=True\n' >"$INI"
case $desktop in
kwin) kwin_start "$xwayland" ;;
gnome) gnome_start "$xwayland" ;;
esac
if [ "$desktop" = gnome ]; then
  # A program without data control takes GNOME's clipboard only while its surface has the
  # keyboard focus: first see that a copy can happen here at all.
  # Just after start-up a new surface sometimes gets no focus (about 1 run in 5 here): a later
  # one does.
  probe_read() { [ "$(as_user timeout 3 wl-paste --no-newline 2>/dev/null)" = probe ]; }
  for attempt in 1 2 3 4; do
    if [ "$attempt" -eq 4 ]; then
      # The session, not the program: a fresh session is tried (see the test scripts).
      echo "HARNESS: wl-copy cannot take the clipboard in this GNOME session ($(tr "\n" " " <"$ZEPA_TMP/keyboard.log"))" >&2
      exit 75
    fi
    as_user_bg wl-copy --foreground -- "probe"
    wait_for 5 probe_read && break
    echo "probe $attempt: wl-copy did not get the clipboard" >&2
    # Ended, so that it cannot take the clipboard later, in the middle of the checks.
    pkill -u "$ZEPA_TEST_USER" -xf 'wl-copy --foreground -- probe' || true
  done
  # Emptied before the program starts, so that the probe is no entry of it.
  as_user wl-copy --clear
fi
zepa_start_desktop
if [ "$xwayland" = xwayland ]; then
  x_window | grep -q . || fail "the window is not on XWayland"
fi
flower_focus

# On GNOME the shell's own clipboard keeper takes the one read a --paste-once copy allows, so
# there each text is served until the next replaces it (which ends its wl-copy). The next text
# waits until this one was read twice, by the keeper and by the program through XWayland: a
# fixed pause was too short under load, and the program then found the next text already there
# (texts missing, in about 1 run in 3 on a busy machine). wl-copy keeps what it reads from its
# input with a `cat` and serves each read with a `cat` of that file, which tells each read.
SERVE_LOG="$ZEPA_TMP/serves.log"
mkdir -p "$ZEPA_TMP/pace"
cat >"$ZEPA_TMP/pace/cat" <<'EOS'
#!/bin/sh
[ $# -gt 0 ] && echo "$COPY_ID" >>"$SERVE_LOG"
exec /bin/cat "$@"
EOS
chmod 755 "$ZEPA_TMP/pace/cat"
: >"$SERVE_LOG"
chown -R "$ZEPA_TEST_USER" "$ZEPA_TMP/pace" "$SERVE_LOG"
copies=0
served_twice() { [ "$(grep -cx "$1" "$SERVE_LOG")" -ge 2 ]; }
copy_text() {
  if [ "$desktop" = gnome ]; then
    copies=$((copies + 1))
    printf '%s' "$1" >"$ZEPA_TMP/pace/text.$copies"
    # Redirected here: a command put in the background reads nothing otherwise.
    as_user env COPY_ID="$copies" SERVE_LOG="$SERVE_LOG" PATH="$ZEPA_TMP/pace:/usr/bin:/bin" \
      wl-copy --foreground <"$ZEPA_TMP/pace/text.$copies" &
    DESK_HELPERS+=($!)
    # Not a failure by itself: a text the program missed fails the page below.
    wait_for 5 served_twice "$copies" || echo "text $copies: read $(grep -cx "$copies" "$SERVE_LOG") times" >&2
  else
    wl_copy_read "$1"
  fi
}
start=$SECONDS
expected=()
for i in $(seq 1 100); do
  expected+=("$desktop $i 文本")
  copy_text "$desktop $i 文本" || fail "text $i was not read"
done
wait_for 10 text_pages_at_least 1 || fail "no archive page after 100 texts: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "${expected[@]}") || {
  iconv -f GB18030 -t UTF-8 "$(text_pages)" | diff <(page_of "${expected[@]}") - | head -n 20 >&2
  fail "page content differs"
}
echo "100 of 100 texts captured in order in $((SECONDS - start)) s"
flower_active || fail "the focus moved to $(desktop_active)"

convert -size 37x23 xc:red "$ZEPA_TMP/red.png"
chown "$ZEPA_TEST_USER" "$ZEPA_TMP/red.png"
as_user wl-copy --type image/png <"$ZEPA_TMP/red.png"
cache="$APP/data/image/temp/图像00.bmp"
wait_for 10 test -s "$cache" || fail "no cache file for the picture"
[ "$(head -c 2 "$cache") $(identify -format '%wx%h' "$cache")" = "BM 37x23" ] || fail "图像00.bmp is not the 37x23 picture"

# Put back through the window's menu 数据 (Alt+D), its sixth item: keys reach the window through
# XWayland, where it is.
# KWin sends a new reader no word about an empty clipboard: wl-paste would wait for ever.
pasted() { as_user timeout 3 wl-paste --no-newline 2>/dev/null; }
pasted_is() { [ "$(pasted)" = "$1" ]; }
if [ "$xwayland" = xwayland ]; then
  text="back again 复制回来"
  copy_text "$text" || fail "the text was not read"
  as_user wl-copy --clear
  no_selection() { ! pasted >/dev/null; }
  wait_for 10 no_selection || fail "the clipboard was not emptied"
  x_menu_item d 6
  wait_for 10 pasted_is "$text" || fail "wl-paste reads '$(pasted)' after the copy-back"
  # Read again a moment later: KWin at times takes the copy over through XWayland (the program's
  # own offer is withdrawn a few tenths of a second after it was made); what it offers then must
  # still be the text.
  sleep 1
  pasted_is "$text" || fail "wl-paste reads '$(pasted)' a second after the copy-back"
fi

if [ "$desktop" = gnome ]; then
  # Without data control the test owner cannot take GNOME's clipboard. wl-copy keeps what it
  # reads from its input with a `cat` and serves each request with another: after the first, a
  # `cat` that never writes makes it an owner that never sends what it offers.
  HANG_LOG="$ZEPA_TMP/hang.log"
  mkdir -p "$ZEPA_TMP/hang"
  cat >"$ZEPA_TMP/hang/cat" <<'EOS'
#!/bin/sh
[ -e "$HANG_LOG.kept" ] || {
  : >"$HANG_LOG.kept"
  exec /bin/cat "$@"
}
echo "asked $$" >>"$HANG_LOG"
exec sleep 3600
EOS
  chmod 755 "$ZEPA_TMP/hang/cat"
  : >"$HANG_LOG"
  chown -R "$ZEPA_TEST_USER" "$ZEPA_TMP/hang" "$HANG_LOG"
  printf 'never sent' >"$ZEPA_TMP/hang/text"
  as_user env HANG_LOG="$HANG_LOG" PATH="$ZEPA_TMP/hang:/usr/bin:/bin" wl-copy --foreground <"$ZEPA_TMP/hang/text" &
  DESK_HELPERS+=($!)
  wait_for 10 grep -q '^asked' "$HANG_LOG" || fail "nobody asked the hanging owner for its text"
  hangs() { ! as_user timeout 1 wl-paste --no-newline >/dev/null 2>&1; }
  hangs || fail "the hanging owner answers"
else
  HANG_LOG="$ZEPA_TMP/hang.log"
  hang_owner "$HANG_LOG"
  wait_for 10 grep -q '^asked text/plain' "$HANG_LOG" || fail "the program did not ask for the text"
fi
if [ "$xwayland" = xwayland ]; then
  options_window() { x_user xdotool search --onlyvisible --name '^选项$' | head -n 1; }
  options_shown() { options_window | grep -q .; }
  x_activate "$(x_window)"
  start=$(date +%s%N)
  x_user xdotool key --clearmodifiers ctrl+o
  wait_for 10 options_shown || fail "the options dialog did not open"
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  echo "options dialog shown after ${elapsed_ms} ms while the owner hangs"
  # Reading gives up after 2 s without progress; the window must not have waited for that. (The
  # time also holds starting the key and the polls, each a process of the test user: up to 1 s
  # on a busy machine.)
  [ "$elapsed_ms" -lt 1500 ] || fail "the window answered after ${elapsed_ms} ms"
  x_activate "$(options_window)"
  x_user xdotool key Escape
  options_gone() { ! options_shown; }
  wait_for 10 options_gone || fail "the options dialog did not close"
fi
convert -size 15x9 xc:blue "$ZEPA_TMP/blue.png"
chown "$ZEPA_TEST_USER" "$ZEPA_TMP/blue.png"
as_user wl-copy --type image/png <"$ZEPA_TMP/blue.png"
wait_for 10 cache_files_more_than 1 || fail "the copy after the hanging owner was not captured"
zepa_running || fail "the program ended"

# The end of the session: the desktop closes the window (KWin) or the session sends SIGTERM; the
# program ends as 退出 does, its picture cache emptied.
if [ "$desktop" = kwin ]; then
  kwin_eval 'var l = workspace.clientList(); for (var i = 0; i < l.length; ++i) if (l[i].caption == "'"$ZEPA_TITLE"'") { l[i].closeWindow(); return "closed"; } return "none";' |
    grep -q closed || fail "KWin found no window to close"
else
  kill -TERM "$ZEPA_PID"
fi
wait_for 5 zepa_ended || fail "the program did not end"
[ "$(cache_files)" -eq 0 ] || fail "the cache holds $(cache_files) files after the end"
zepa_pass ended
