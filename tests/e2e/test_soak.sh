#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A shortened soak (ZEPA_SOAK_SECONDS, 300 by default): a text every 200 ms and a 1920x1080
# picture every 5 s with automatic archiving on. Every text and every picture offered ends up in
# the archives, and the window keeps answering.
source "$(dirname "$0")/lib.sh"

OWNER="$ZEPA_BUILD_DIR/bench/benchowner"
[ -x "$OWNER" ] || fail "the benchmark's clipboard owner is not built ($OWNER)"
SECONDS_OF_LOAD=${ZEPA_SOAK_SECONDS:-300}

printf '[Option]\nAutoSave=True\n' >"$INI"
zepa_start
mkdir -p "$ZEPA_TMP/soak"
python3 "$(dirname "$0")/soak.py" "$OWNER" "$ZEPA_TMP/soak" "$SECONDS_OF_LOAD" || fail "the load did not run"
zepa_running || fail "the program ended under load"

# Whatever the automatic archive has not taken yet goes with a save of everything.
zepa_key ctrl+s
texts=$(wc -l <"$ZEPA_TMP/soak/texts.txt")
pictures=$(wc -l <"$ZEPA_TMP/soak/pictures.txt")
archived_texts() { cat "$APP"/data/text/*.htm 2>/dev/null | grep -o 'soak-[0-9]*' | sort -u; }
archived_pictures() { names_matching "$APP/data/image" '\.bmp$'; }
all_archived() { [ "$(archived_texts | wc -l)" -ge "$texts" ] && [ "$(archived_pictures)" -ge "$pictures" ]; }
wait_for 120 all_archived || true

missing=$(comm -23 <(sort -u "$ZEPA_TMP/soak/texts.txt") <(archived_texts) | wc -l)
[ "$missing" -eq 0 ] || fail "$missing of $texts texts are not in the archive pages, e.g. $(comm -23 <(sort -u "$ZEPA_TMP/soak/texts.txt") <(archived_texts) | head -n 5 | tr '\n' ' ')"
# Each picture is one colour: the archive holds each offered colour exactly once.
python3 - "$APP/data/image" "$ZEPA_TMP/soak/pictures.txt" <<'PY' || fail "the archived pictures do not match the offered ones"
import os, struct, sys
folder, offered = sys.argv[1], [l.strip() for l in open(sys.argv[2]) if l.strip()]
found = []
for name in sorted(os.listdir(folder)):
    if not name.endswith(".bmp"):
        continue
    data = open(os.path.join(folder, name), "rb").read(64 * 1024)
    offset, = struct.unpack_from("<I", data, 10)
    header, = struct.unpack_from("<I", data, 14)
    bpp, = struct.unpack_from("<H", data, 28)
    if bpp <= 8:  # one colour: a palette index, the first pixel in the high bits
        index = data[offset] >> (8 - bpp)
        b, g, r = data[14 + header + 4 * index:14 + header + 4 * index + 3]
    else:
        b, g, r = data[offset], data[offset + 1], data[offset + 2]
    found.append("#%02x%02x%02x" % (r, g, b))
missing = sorted(set(offered) - set(found))
twice = sorted({c for c in found if found.count(c) > 1})
print("pictures offered %d, archived %d, missing %d, copied twice %d" % (len(offered), len(found), len(missing), len(twice)))
sys.exit(1 if missing or twice or len(found) != len(offered) else 0)
PY
echo "texts offered $texts, all archived; pictures offered $pictures, all archived"
zepa_pass
