#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a prefix that is then made read-only: run by a user, the program keeps
# its data in ~/.local/share/zepaclip, opens the installed manual, writes nothing into the prefix,
# and ends with status 0 and an empty cache on SIGTERM.
source "$(dirname "$0")/installed_lib.sh"

PREFIX="$ZEPA_TMP/prefix"
cmake --install "$ZEPA_BUILD_DIR" --prefix "$PREFIX" >"$ZEPA_TMP/install.log" || fail "cmake --install failed"
for f in bin/zepaclip share/zepaclip/readme.htm share/zepaclip/skin.she share/applications/zepaclip.desktop \
  share/metainfo/org.example.zepaclip.metainfo.xml share/man/man1/zepaclip.1; do
  [ -f "$PREFIX/$f" ] || fail "$f was not installed"
done
for size in 16 32 48 64 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x$size/apps/zepaclip.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "no ${size}px icon"
done
desktop-file-validate "$PREFIX/share/applications/zepaclip.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$PREFIX/share/metainfo/org.example.zepaclip.metainfo.xml" >"$ZEPA_TMP/as.log" ||
  fail "appstreamcli validate: $(cat "$ZEPA_TMP/as.log")"
# The whole tree: the metadata, its menu entry and the icons it names go together.
appstreamcli validate-tree --no-net "$PREFIX" >"$ZEPA_TMP/as.log" || fail "appstreamcli validate-tree: $(cat "$ZEPA_TMP/as.log")"

chmod -R a-w "$PREFIX"
before=$(tree_state "$PREFIX")

installed_start "$PREFIX/bin/zepaclip"
installed_exercise "$PREFIX/share/zepaclip"
installed_terminate
[ "$(tree_state "$PREFIX")" = "$before" ] || fail "the program wrote into the prefix: $(diff <(echo "$before") <(tree_state "$PREFIX"))"
chmod -R u+w "$PREFIX"
zepa_pass ended
