#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (tests/fuzz) in build-fuzz with clang and libFuzzer, then runs each from
# its seed corpus: for SECONDS each (default 20), or for N inputs each with --runs N. Fails when a
# target crashes, leaks, hangs or breaks one of its checks; the input that did it is kept in
# build-fuzz/crashes/. Prints the inputs tried per target.
#   tools/fuzz.sh [SECONDS]     tools/fuzz.sh --runs N
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-max_total_time="${1:-20}")
if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="${2:?--runs needs a number}")
fi
command -v clang++-14 >/dev/null || bash tools/deps.sh --test
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DZEPA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEPA_WERROR=ON "${launcher[@]}" >/dev/null
# Two jobs at most: the fuzz tree is small, and CI machines are shared.
cmake --build build-fuzz -j2 >build-fuzz/build.log 2>&1 || {
  tail -40 build-fuzz/build.log >&2
  exit 1
}

mkdir -p build-fuzz/crashes
status=0
printf '%-18s %12s  %s\n' target inputs result
for seeds in tests/fuzz/*/corpus; do
  name=$(basename "$(dirname "$seeds")")
  work=build-fuzz/corpus/$name
  log=build-fuzz/fuzz-$name.log
  mkdir -p "$work"
  # New inputs go to the working corpus in the build tree; the seeds in the repository stay as
  # they are.
  # The seeds stay in the corpus even where they add no coverage of our own code: they are what
  # Qt's parsers behind it (style sheets, INI files, pictures) get to read far into.
  options=(-keep_seed=1 -timeout=25 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name-")
  for dict in tests/fuzz/"$name"/*.dict; do
    [ -f "$dict" ] && options+=(-dict="$dict")
  done
  result=ok
  QT_QPA_PLATFORM=offscreen "build-fuzz/tests/fuzz/fuzz_$name" "${limit[@]}" "${options[@]}" "$work" "$seeds" \
    >"$log" 2>&1 || result=FAILED
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-18s %12s  %s\n' "$name" "${inputs:-?}" "$result"
  if [ "$result" != ok ]; then
    status=1
    grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" | head -20 >&2 || true
  fi
done
exit $status
