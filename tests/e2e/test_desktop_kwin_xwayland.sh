#!/usr/bin/env bash
# On headless KWin (KDE Plasma's compositor) with XWayland: the checks of desktop_checks.sh.
source "$(dirname "$0")/desktop_checks.sh" kwin xwayland
