#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On headless GNOME Shell with XWayland: the checks of desktop_checks.sh.
# A session where no copy can be made at all (75: the shell gave no surface the keyboard, or its
# XWayland answers no X client) says nothing about the program: fresh sessions are tried, then
# the test is skipped.
for session in 1 2 3; do
  status=0
  bash "$(dirname "$0")/desktop_checks.sh" gnome xwayland || status=$?
  [ "$status" -eq 75 ] || exit "$status"
  echo "session $session could not copy at all" >&2
done
echo "SKIP: no GNOME session here could take the clipboard"
exit 77
