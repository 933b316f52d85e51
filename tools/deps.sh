#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing need on Debian 12 (only what is missing).
set -euo pipefail
run_pkgs=(g++ cmake make pkg-config qt6-base-dev qt6-qpa-plugins qt6-wayland libxcb1-dev libxcb-xfixes0-dev libwayland-dev libwayland-bin fonts-noto-cjk)
test_pkgs=(libgtest-dev xvfb xauth xclip xdotool openbox trayer imagemagick x11-utils clang-format ccache python3
  sway wl-clipboard weston xwayland dbus-daemon libglib2.0-bin desktop-file-utils appstream dpkg-dev file x11-xserver-utils
  lintian kwin-wayland gnome-shell plasma-workspace wayland-utils python3-gi clang-14 libclang-rt-14-dev
  shellcheck libkf5globalaccel-bin)
want=("${run_pkgs[@]}")
[ "${1:-}" = "--test" ] && want+=("${test_pkgs[@]}")
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
