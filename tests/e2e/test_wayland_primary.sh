#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On sway with XWayland: with 记录选中文本 on, a text selected by a Wayland program is taken
# through data control, once, after its half second of quiet; a copy is still a copy.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

listed() { as_user "$APP/zepaclip" --list | grep -q -- "$1"; }
count_listed() { as_user "$APP/zepaclip" --list | grep -c -- "$1" || true; }

printf '[Option]\nPrimary=True\n' >"$INI"
sway_start enable
zepa_start_wayland

# Served until the next selection replaces it.
as_user_bg wl-copy --primary --foreground -- "a selected 文本"
wait_for 10 listed 'a selected 文本' || fail "the selection was not taken: $(tail -n 5 "$ZEPA_TMP/stderr.log")"
sleep 1 # long enough for a second capture of the same selection, which must not come
[ "$(count_listed 'a selected 文本')" -eq 1 ] || fail "the selection was taken more than once"

wl_copy_read "a copied 文本" || fail "the copy was not read"
wait_for 10 listed 'a copied 文本' || fail "the copy was not captured"
[ "$(count_listed 'a selected 文本')" -eq 1 ] || fail "the copy brought the selection back"
zepa_running || fail "the program ended"
zepa_pass
