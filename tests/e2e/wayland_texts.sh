# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by test_wayland_texts_*.sh with "enable" or "disable" (XWayland): on headless sway,
# with a Wayland-native window holding the focus, 100 texts copied with wl-copy are all captured,
# in order (AutoSave archives them as one page).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sway.sh"

xwayland=$1
printf '[Option]\nAutoSave=True\n' >"$INI"
sway_start "$xwayland"
zepa_start_wayland
# The window goes to XWayland when there is one, and is a Wayland window otherwise.
if [ "$xwayland" = enable ]; then
  tree_has '"class": "zepaclip"' || fail "the window is not on XWayland"
else
  tree_has '"app_id": "zepaclip"' || fail "the window is not a Wayland window"
fi
flower_focus

expected=()
for i in $(seq 1 100); do
  expected+=("wayland $i 文本")
  wl_copy_read "wayland $i 文本" || fail "text $i was not read"
done
wait_for 10 text_pages_at_least 1 || fail "no archive page after 100 texts: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
iconv -f GB18030 -t UTF-8 "$(text_pages)" | cmp - <(page_of "${expected[@]}") || fail "page content differs"
focused_is org.freedesktop.weston.flower || fail "the focus moved to $(focused_app)"
zepa_running || fail "the program ended"
