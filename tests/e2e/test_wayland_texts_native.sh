#!/usr/bin/env bash
# 100 of 100 texts captured on Wayland while a Wayland window has the focus; no XWayland.
source "$(dirname "$0")/wayland_texts.sh" disable
