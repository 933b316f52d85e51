#!/usr/bin/env bash
# 100 of 100 texts captured on Wayland while a Wayland window has the focus; XWayland is on.
source "$(dirname "$0")/wayland_texts.sh" enable
