#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by tests that must run something as an unprivileged user (sway refuses root; an
# installed program is tried as a normal user would run it). Creates the user once.
ZEPA_TEST_USER=zepatest

# ensure_test_user: makes sure the user exists; prints nothing. Needs root.
ensure_test_user() {
  id -u "$ZEPA_TEST_USER" >/dev/null 2>&1 && return 0
  useradd --create-home --shell /bin/bash "$ZEPA_TEST_USER"
}

# as_test_user CMD...: runs CMD as the user with a clean environment of its own plus what the
# caller exports in ZEPA_USER_ENV (a space-separated list of NAME=VALUE words).
as_test_user() {
  local uid
  uid=$(id -u "$ZEPA_TEST_USER")
  # shellcheck disable=SC2086
  runuser -u "$ZEPA_TEST_USER" -- env -i HOME="/home/$ZEPA_TEST_USER" USER="$ZEPA_TEST_USER" \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="/tmp/zepa-run-$uid" \
    ${ZEPA_USER_ENV:-} "$@"
}

# test_user_runtime_dir: creates the user's private runtime folder and prints its path.
test_user_runtime_dir() {
  local uid dir
  uid=$(id -u "$ZEPA_TEST_USER")
  dir="/tmp/zepa-run-$uid"
  mkdir -p "$dir"
  chown "$ZEPA_TEST_USER" "$dir"
  chmod 700 "$dir"
  echo "$dir"
}
