# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by test_wayland_primary_*.sh with "enable" or "disable" (XWayland): on headless sway,
# with 记录选中文本 on and a Wayland-native window holding the focus, a text selected by a Wayland
# program is taken through data control, once, after its half second of quiet; a copy is still a
# copy. (With our own window focused on XWayland, XWayland hands the selection to X11's PRIMARY
# as well, which would hide whether data control is read.)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sway.sh"

listed() { as_user "$APP/zepaclip" --list | grep -q -- "$1"; }
count_listed() { as_user "$APP/zepaclip" --list | grep -c -- "$1" || true; }

printf '[Option]\nPrimary=True\n' >"$INI"
sway_start "$1"
zepa_start_wayland
flower_focus

# Served until the next selection replaces it.
as_user_bg wl-copy --primary --foreground -- "a selected 文本"
wait_for 10 listed 'a selected 文本' || fail "the selection was not taken: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
sleep 1 # long enough for a second capture of the same selection, which must not come
[ "$(count_listed 'a selected 文本')" -eq 1 ] || fail "the selection was taken more than once"

wl_copy_read "a copied 文本" || fail "the copy was not read"
wait_for 10 listed 'a copied 文本' || fail "the copy was not captured"
[ "$(count_listed 'a selected 文本')" -eq 1 ] || fail "the copy brought the selection back"
focused_is org.freedesktop.weston.flower || fail "the focus moved to $(focused_app)"
zepa_pass
