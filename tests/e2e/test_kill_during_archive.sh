# A copy killed (kill -9) while it copies big pictures into the archive leaves no partial file
# under an archive name: at most a temporary, which the next start removes.
source "$(dirname "$0")/lib.sh"

zepa_start
# Four big pictures, distinct, 5000x4000: 60 MB each in the cache, copied one after the other.
for c in red green blue yellow; do
  convert -size 5000x4000 "xc:$c" "$ZEPA_TMP/$c.png"
  clip_file image/png "$ZEPA_TMP/$c.png"
  n=$(($(cache_files) + 1))
  wait_for 60 test "$(cache_files)" -ge "$n" || fail "the $c picture was not cached"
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

full=$(stat -c %s "$APP/data/image/temp/图像00.bmp")
for copy in "$APP"/data/image/*.bmp; do
  [ -e "$copy" ] || continue
  [ "$(stat -c %s "$copy")" -eq "$full" ] || fail "a partial file carries an archive name: $copy"
  identify "$copy" >/dev/null 2>&1 || fail "$copy is no whole picture"
done
temporary || fail "the killed copy left no temporary (it was killed too late to test this)"

# The next start clears what the killed copy left.
wait_for 10 bash -c '! xdotool search --name "^Zepa剪贴板2.2版\$"'
zepa_start
wait_for 10 bash -c "! compgen -G '$APP/data/image/.zepaclip-*'" || fail "the temporaries were not removed: $(ls -A "$APP/data/image")"
zepa_pass
