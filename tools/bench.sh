#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture-path benchmark: builds the program and the benchmark's helpers, then measures on a
# private Xvfb (see the README section "Benchmark"). Options go to tools/bench.py (--runs N,
# --no-copyq, --json FILE). CopyQ is measured beside ours when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
# --fuzz SECONDS: the longer run of the fuzz targets instead (tools/fuzz.sh), SECONDS each.
if [ "${1:-}" = "--fuzz" ]; then
  exec bash tools/fuzz.sh "${2:?--fuzz needs a number of seconds}"
fi
bash tools/deps.sh --test
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target zepaclip benchowner benchpictures benchbare >/dev/null
exec python3 tools/bench.py "$@"
