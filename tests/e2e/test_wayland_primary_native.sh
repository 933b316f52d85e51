#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Selected texts on Wayland through data control; no XWayland.
source "$(dirname "$0")/wayland_primary.sh" disable
