#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPA_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zepaclip
exec ./build/zepaclip
