#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On headless KWin (KDE Plasma's compositor) without XWayland: the checks of desktop_checks.sh.
source "$(dirname "$0")/desktop_checks.sh" kwin wayland
