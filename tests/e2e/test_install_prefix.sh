#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a prefix that is then made read-only: run by a user, the program keeps
# its data in ~/.local/share/zepaclip, opens the installed manual, writes nothing into the prefix,
# and ends with status 0 and an empty cache on SIGTERM.
source "$(dirname "$0")/installed_lib.sh"

PREFIX="$ZEPA_TMP/prefix"
cmake --install "$ZEPA_BUILD_DIR" --prefix "$PREFIX" >"$ZEPA_TMP/install.log" || fail "cmake --install failed"
for f in bin/zepaclip share/zepaclip/readme.htm share/zepaclip/skin.she share/applications/zepaclip.desktop \
  share/metainfo/org.example.zepaclip.metainfo.xml share/man/man1/zepaclip.1.gz share/doc/zepaclip/copyright \
  share/doc/zepaclip/changelog.gz share/icons/hicolor/scalable/apps/zepaclip.svg; do
  [ -f "$PREFIX/$f" ] || fail "$f was not installed"
done
for size in 16 22 24 32 48 64 128 256; do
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

# The README's uninstall: the files of the manifest, then the folders they leave empty. The
# prefix was made for this test, so nothing at all may stay.
manifest="$ZEPA_BUILD_DIR/install_manifest.txt"
grep -q "^$PREFIX/bin/zepaclip\$" "$manifest" || fail "the manifest is not this install's"
xargs -d '\n' rm -f <"$manifest"
sed 's|/[^/]*$||' "$manifest" | sort -u | xargs -d '\n' rmdir -p --ignore-fail-on-non-empty 2>/dev/null || true
[ ! -e "$PREFIX" ] || fail "the uninstall left: $(find "$PREFIX" | head -n 20)"
zepa_pass ended
