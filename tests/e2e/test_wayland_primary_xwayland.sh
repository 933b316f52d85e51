#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Selected texts on Wayland through data control; XWayland running, a Wayland window focused.
source "$(dirname "$0")/wayland_primary.sh" enable
