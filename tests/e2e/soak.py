#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Soak load for the end-to-end soak test: through the benchmark's clipboard owner, a distinct
text every 200 ms and a distinct 1920x1080 picture every 5 s, for SECONDS seconds.

usage: soak.py BENCHOWNER PICTURE_DIR SECONDS
Prints the texts offered (one a line) to texts.txt and the picture colours to pictures.txt in
PICTURE_DIR."""
import os
import subprocess
import sys
import time

owner_exe, pictures, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
owner = subprocess.Popen([owner_exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def cmd(line):
    owner.stdin.write(line + "\n")
    owner.stdin.flush()
    return owner.stdout.readline().strip()


texts, colours = [], []
start = time.monotonic()
n = 0
while True:
    at = start + n * 0.2
    if at - start >= seconds:
        break
    delay = at - time.monotonic()
    if delay > 0:
        time.sleep(delay)  # the pace of the load, not a wait for the program
    if n % 25 == 0:
        k = len(colours)
        colour = "#%02x%02x%02x" % (k * 37 % 256, k * 91 % 256, 200 - k % 200)
        path = os.path.join(pictures, "p%03d.png" % k)
        subprocess.run(["convert", "-size", "1920x1080", "xc:" + colour, path], check=True)
        cmd("png " + path)
        colours.append(colour)
    else:
        text = "soak-%05d" % n
        cmd("text " + text)
        texts.append(text)
    n += 1
# The last offer stays until the program has read it: quitting earlier would take it away.
deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    stats = dict(f.split("=", 1) for f in cmd("stats").split()[1:])
    if stats["last_done_gen"] == stats["gen"]:
        break
    time.sleep(0.05)
print("soak: offered %d texts and %d pictures; owner stats: %s" % (len(texts), len(colours), cmd("stats")))
cmd("quit")
owner.wait(timeout=10)
with open(os.path.join(pictures, "texts.txt"), "w") as f:
    f.write("\n".join(texts) + "\n")
with open(os.path.join(pictures, "pictures.txt"), "w") as f:
    f.write("\n".join(colours) + "\n")
