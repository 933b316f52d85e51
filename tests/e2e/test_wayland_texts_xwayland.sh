#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 100 of 100 texts captured on Wayland while a Wayland window has the focus; XWayland is on.
source "$(dirname "$0")/wayland_texts.sh" enable
