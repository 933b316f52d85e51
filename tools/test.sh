#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: unit and widget tests, end-to-end tests
# on a private X server with a window manager and a tray host, the same unit tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets for a short while, and the
# formatting check.
# --quick (for development) leaves out the tests labelled slow, the sanitizer build and the fuzz
# targets.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
bash tools/deps.sh --test
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== build"
# The tests are switched on explicitly: the run command may have configured build/ without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPA_TESTS=ON -DZEPA_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs"

if [ $quick -eq 0 ]; then
  echo "== sanitizer build"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEPA_SANITIZE=ON -DZEPA_TESTS=ON -DZEPA_WERROR=ON "${launcher[@]}" >/dev/null
  cmake --build build-asan -j"$jobs" --target unit_tests
fi

# A private X server with a window manager and a notification area for the end-to-end tests.
source tools/xsession.sh
start_x_session

# Each stage fails when it finds no test to run: a build without tests must not pass.
status=0
echo "== unit and widget tests"
(cd build && ctest -L unit --no-tests=error --output-on-failure --timeout 300) || status=1
echo "== end-to-end tests"
lane=()
[ $quick -eq 1 ] && lane=(-LE slow)
(cd build && ctest -L e2e "${lane[@]}" --no-tests=error --output-on-failure --timeout 300) || status=1

if [ $quick -eq 0 ]; then
  echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -L unit --no-tests=error --output-on-failure --timeout 600) || status=1
fi

# The readers of what other programs send, fed random input (about 20 s a target, no display).
if [ $quick -eq 0 ]; then
  echo "== fuzz targets"
  bash tools/fuzz.sh 20 || status=1
fi

stop_x_session
exit $status
