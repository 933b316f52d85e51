#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --help and --version answer on standard output without a display; a start with no display at
# all, or with one that cannot be reached, ends with status 1 and a message, never a core dump.
source "$(dirname "$0")/lib.sh"

BIN="$ZEPA_BUILD_DIR/zepaclip"
OUT="$ZEPA_TMP/out"
ERR="$ZEPA_TMP/err"
# run ENV-ASSIGNMENTS... -- ARGS...: runs the program with a bare environment; sets status.
run() {
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  status=0
  env -i HOME="$ZEPA_TMP" PATH=/usr/bin:/bin LANG=C.UTF-8 "${envs[@]}" timeout 20 "$BIN" "$@" >"$OUT" 2>"$ERR" ||
    status=$?
}

for opt in --version -v; do
  run -- "$opt"
  [ $status -eq 0 ] || fail "$opt ended with $status: $(cat "$ERR")"
  grep -q '2\.2' "$OUT" || fail "$opt does not name 2.2: $(cat "$OUT")"
  [ "$(wc -l <"$OUT")" -le 3 ] || fail "$opt printed more than a few lines"
  [ ! -s "$ERR" ] || fail "$opt wrote to standard error: $(cat "$ERR")"
done

for opt in --help -h; do
  run -- "$opt"
  [ $status -eq 0 ] || fail "$opt ended with $status: $(cat "$ERR")"
  grep -q -- '--version' "$OUT" || fail "$opt does not list --version: $(cat "$OUT")"
  [ ! -s "$ERR" ] || fail "$opt wrote to standard error: $(cat "$ERR")"
done

# A display is named but the program is asked for its version only: no window appears.
run DISPLAY="$DISPLAY" -- --version
[ $status -eq 0 ] && grep -q '2\.2' "$OUT" || fail "--version with a display ended with $status"

run -- # no DISPLAY, no WAYLAND_DISPLAY
[ $status -eq 1 ] || fail "with no display the status is $status"
[ "$(wc -l <"$ERR")" -eq 1 ] || fail "with no display the message is not one line: $(cat "$ERR")"
grep -q DISPLAY "$ERR" || fail "the message does not say what is missing: $(cat "$ERR")"
[ ! -s "$OUT" ] || fail "with no display something went to standard output"

# A display that does not exist: Qt cannot connect. Status 1, not an abort (134).
run DISPLAY=:7999 -- 
[ $status -eq 1 ] || fail "with an unreachable display the status is $status: $(cat "$ERR")"
grep -q '^zepaclip: ' "$ERR" || fail "no message of ours: $(cat "$ERR")"
zepa_pass
