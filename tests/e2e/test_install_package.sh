#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` builds it, `apt-get install ./….deb` installs it, a user
# runs /usr/bin/zepaclip with data in ~/.local/share/zepaclip and nothing written below /usr,
# SIGTERM ends it cleanly, and `apt-get remove` takes every file of the package away again.
# Installing needs root (CI runs as root on a machine of its own).
source "$(dirname "$0")/installed_lib.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' zepaclip 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a zepaclip package is installed already; this test does not replace it"
  exit 77
fi

(cd "$ZEPA_BUILD_DIR" && cpack -G DEB -B "$ZEPA_TMP/package" >"$ZEPA_TMP/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -n 5 "$ZEPA_TMP/cpack.log")"
deb=$(echo "$ZEPA_TMP"/package/zepaclip_*.deb)
[ -f "$deb" ] || fail "no zepaclip_*.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for pkg in qt6-wayland fonts-noto-cjk; do
  [[ ", $recommends," == *", $pkg,"* ]] || fail "Recommends lacks $pkg: $recommends"
done
# Debian's checks: no error and no warning (informational notes may stay).
lintian --tag-display-limit 0 "$deb" >"$ZEPA_TMP/lintian.log" 2>&1 || fail "lintian: $(cat "$ZEPA_TMP/lintian.log")"
grep -E '^[EW]: ' "$ZEPA_TMP/lintian.log" && fail "lintian: $(grep -E '^[EW]: ' "$ZEPA_TMP/lintian.log")"

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -q "$@"; }
package_removed=true
remove_package() {
  $package_removed && return 0
  [ -n "$ZEPA_PID" ] && kill -KILL "$ZEPA_PID" 2>/dev/null || true
  apt_get remove zepaclip >/dev/null 2>&1 || true
  package_removed=true
}
# The package goes first: the cleanup of the test removes its folder.
trap 'remove_package; installed_cleanup' EXIT

package_removed=false
apt_get install --no-install-recommends "$deb" >"$ZEPA_TMP/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 5 "$ZEPA_TMP/install.log")"
mapfile -t files < <(dpkg-query -L zepaclip)
[ -x /usr/bin/zepaclip ] || fail "/usr/bin/zepaclip is not installed"
desktop-file-validate /usr/share/applications/zepaclip.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.example.zepaclip.metainfo.xml >"$ZEPA_TMP/as.log" ||
  fail "appstreamcli validate: $(cat "$ZEPA_TMP/as.log")"
grep -E '^[EW]: ' "$ZEPA_TMP/as.log" && fail "appstreamcli warns: $(cat "$ZEPA_TMP/as.log")"
for f in /usr/share/doc/zepaclip/copyright /usr/share/doc/zepaclip/changelog.gz /usr/share/man/man1/zepaclip.1.gz \
  /usr/share/icons/hicolor/scalable/apps/zepaclip.svg; do
  [ -f "$f" ] || fail "$f is not installed"
done
before=$(for f in "${files[@]}"; do find "$f" -maxdepth 1 -printf '%p %m %s %T@\n'; done | sort)

installed_start /usr/bin/zepaclip
installed_exercise /usr/share/zepaclip
installed_terminate
after=$(for f in "${files[@]}"; do find "$f" -maxdepth 1 -printf '%p %m %s %T@\n'; done | sort)
[ "$after" = "$before" ] || fail "the program wrote below /usr: $(diff <(echo "$before") <(echo "$after"))"
dpkg --verify zepaclip || fail "installed files changed"

apt_get remove zepaclip >"$ZEPA_TMP/remove.log" 2>&1 || fail "apt-get remove failed: $(tail -n 5 "$ZEPA_TMP/remove.log")"
package_removed=true
state=$(dpkg-query -W -f='${db:Status-Status}' zepaclip 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "after removal the package is '$state'"
for f in "${files[@]}"; do
  [ -d "$f" ] && [ "$f" != /usr/share/zepaclip ] && continue # shared folders such as /usr/share/icons stay
  [ -e "$f" ] && fail "$f is still there after removal"
done
zepa_pass ended
