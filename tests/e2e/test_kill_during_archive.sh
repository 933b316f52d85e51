#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A copy killed (kill -9) while it copies big pictures into the archive leaves no partial file
# under an archive name: at most a temporary, which the next start removes.
source "$(dirname "$0")/lib.sh"

zepa_start
# Four big pictures, distinct true-colour gradients, 5000x4000: 60 MB each in the cache, copied
# one after the other.
cached_at_least() { [ "$(cache_files)" -ge "$1" ]; }
n=0
for c in red green blue yellow; do
  convert -size 5000x4000 "gradient:$c-white" -depth 8 "$ZEPA_TMP/$c.png"
  n=$((n + 1))
  clip_file image/png "$ZEPA_TMP/$c.png"
  wait_for 60 cached_at_least "$n" || fail "the $c picture was not cached"
done
# Cache files are written whole, then named: wait until the last one is complete.
wait_for 60 bash -c "! ls -A '$APP/data/image/temp' | grep -q '^\.zepaclip-'"

temporary() { compgen -G "$APP/data/image/.zepaclip-*" >/dev/null; }
zepa_key ctrl+s
# Kill as soon as a copy is under way.
end=$((SECONDS + 60))
until temporary; do
  [ $SECONDS -ge $end ] && fail "no copy was seen under way"
done
kill -9 "$ZEPA_PID"
wait "$ZEPA_PID" 2>/dev/null || true
ZEPA_PID=""

# Every archive name holds the whole copy of its cache file (14-digit stamp, then the number).
for copy in "$APP"/data/image/*.bmp; do
  [ -e "$copy" ] || continue
  name=$(basename "$copy" .bmp)
  number=${name:14}
  number=${number%%-*}
  cmp -s "$copy" "$APP/data/image/temp/图像$(printf '%02d' "$number").bmp" ||
    fail "a partial file carries an archive name: $copy"
done
temporary || fail "the killed copy left no temporary (it was killed too late to test this)"

# The next start clears what the killed copy left.
wait_for 10 bash -c '! xdotool search --name "^Zepa剪贴板2.2版\$"'
zepa_start
wait_for 10 bash -c "! compgen -G '$APP/data/image/.zepaclip-*'" || fail "the temporaries were not removed: $(ls -A "$APP/data/image")"
zepa_pass
