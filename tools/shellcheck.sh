#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs shellcheck over every shell script in the repository; the exceptions, with their reasons,
# are in .shellcheckrc and beside the lines they concern. Run by ctest in the unit lane.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v shellcheck >/dev/null || {
  echo "shellcheck is not installed (bash tools/deps.sh --test installs it)" >&2
  exit 1
}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t scripts < <(git ls-files '*.sh')
else
  mapfile -t scripts < <(find tools tests -name '*.sh')
fi
scripts+=(.ci/run)
# A few files a call, on every core: the whole set takes a while on one.
printf '%s\0' "${scripts[@]}" | xargs -0 -n 6 -P "$(nproc)" shellcheck
