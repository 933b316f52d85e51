#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the toolbar icons and the program icon with ImageMagick and writes them as PNG files
# into resources/icons/ (1x and @2x). The PNGs are committed; run this after changing a drawing.
#
# Toolbar icons are drawn on a 24x24 grid centred in the 30x29 icon control; the program icon
# on a 32x32 grid with 2-unit strokes on even lines, so it stays sharp at 16x16 too.
set -euo pipefail
cd "$(dirname "$0")/.."
out=resources/icons
mkdir -p "$out"

# render NAME WIDTH HEIGHT SCALE X-OFFSET Y-OFFSET: draws the drawing read from stdin.
# Drawings put pixel edges on whole numbers; ImageMagick puts pixel centres there, hence the
# half-pixel shift.
render() {
  local name=$1 w=$2 h=$3 s=$4 dx=$5 dy=$6
  local size
  size=$(awk -v w="$w" -v h="$h" -v s="$s" 'BEGIN { printf "%dx%d", w * s, h * s }')
  convert -size "$size" xc:none -draw "translate -0.5,-0.5 scale $s,$s translate $dx,$dy $(cat)" -strip "PNG32:$out/$name"
}

# tool NAME: a toolbar icon at 1x and 2x from the drawing on stdin.
tool() {
  local drawing
  drawing=$(cat)
  render "$1.png" 30 29 1 3 2 <<<"$drawing"
  render "$1@2x.png" 30 29 2 3 2 <<<"$drawing"
}

# A gear outline as an SVG path: 8 teeth around (12,12) with a round hole.
gear_path() {
  awk 'BEGIN {
    pi = atan2(0, -1); n = 8; ro = 10.5; ri = 7.8; cx = 12; cy = 12; p = "";
    for (i = 0; i < n; i++) {
      a = 2 * pi * i / n; w = pi / n;
      split("-0.55 -0.3 0.3 0.55", f, " ");
      r[1] = ri; r[2] = ro; r[3] = ro; r[4] = ri;
      for (k = 1; k <= 4; k++) {
        x = cx + r[k] * cos(a + f[k] * w); y = cy + r[k] * sin(a + f[k] * w);
        p = p sprintf("%s%.2f,%.2f ", (i == 0 && k == 1) ? "M" : "L", x, y);
      }
    }
    p = p "Z M15.5,12 A3.5,3.5 0 1,0 8.5,12 A3.5,3.5 0 1,0 15.5,12 Z";
    print p
  }'
}

# 0: save all (a disk)
tool save <<'MVG'
stroke-linejoin round
stroke #1f4e8c stroke-width 1 fill #3d7cc9
roundrectangle 2.5,2.5 21.5,21.5 2,2
fill #e3e9f0
rectangle 6.5,2.5 16.5,9.5
stroke none fill #3d7cc9
rectangle 13,4 15,8
stroke #1f4e8c fill #ffffff
rectangle 5.5,12.5 18.5,21.5
stroke #8fa9c6
line 8,15.5 16,15.5
line 8,18.5 16,18.5
MVG

# 1: delete all (a bin)
tool delete <<'MVG'
stroke-linejoin round
stroke #8e2f2c stroke-width 1 fill #d9534f
rectangle 9.5,2.5 14.5,5.5
rectangle 3.5,5.5 20.5,8.5
stroke #4a525a fill #e4e9ee
polygon 5.5,8.5 18.5,8.5 17.5,21.5 6.5,21.5
stroke #7b858f
line 9.5,11 9.5,19
line 12,11 12,19
line 14.5,11 14.5,19
MVG

# 2: text page (a written sheet)
tool text <<'MVG'
stroke-linejoin round
stroke #34495e stroke-width 1 fill #ffffff
polygon 4.5,1.5 15.5,1.5 19.5,5.5 19.5,22.5 4.5,22.5
fill #dfe6ee
polygon 15.5,1.5 15.5,5.5 19.5,5.5
stroke #3d7cc9
line 7,9.5 17,9.5
line 7,12.5 17,12.5
line 7,15.5 17,15.5
line 7,18.5 13,18.5
MVG

# 3: picture page (a landscape)
tool picture <<'MVG'
stroke-linejoin round
stroke #34495e stroke-width 1 fill #ffffff
rectangle 1.5,3.5 22.5,20.5
stroke none fill #cfe6fb
rectangle 3,5 21,19
fill #f5b700
circle 16.5,8.5 16.5,10.5
fill #4caf50
polygon 3,19 9,10 13.5,15.5 16,12.5 21,19
MVG

# 5: text look (a letter A with a brush)
tool look <<'MVG'
stroke none fill #34495e fill-rule evenodd
path 'M1.5,21 L7,3 L10,3 L15.5,21 L12.6,21 L11.3,16.6 L5.7,16.6 L4.4,21 Z M6.5,14 L10.5,14 L8.5,7.2 Z'
fill #a0673a
polygon 21,1.6 22.6,3.2 17.3,10.3 15.8,8.8
fill #b8c0c8
polygon 15.8,8.8 17.3,10.3 16.2,11.7 14.4,9.9
fill #d9534f
path 'M14.4,9.9 L16.2,11.7 Q15.6,14.6 12.4,15.2 Q13.3,13.8 13,12.6 Q13.1,10.7 14.4,9.9 Z'
MVG

# 6: options (a gear)
tool options <<MVG
stroke-linejoin round
stroke #4a525a stroke-width 1 fill #95a5a6 fill-rule evenodd
path '$(gear_path)'
MVG

# 7: manual (a book with a question mark)
tool manual <<'MVG'
stroke-linejoin round
stroke #1f4e8c stroke-width 1 fill #3d7cc9
roundrectangle 4.5,1.5 19.5,22.5 1.5,1.5
fill #ffffff
rectangle 6.5,19.5 19.5,22.5
line 7.5,1.5 7.5,19.5
stroke #ffffff stroke-width 2 fill none stroke-linecap round
path 'M10.6,8.2 A2.9,2.9 0 1,1 14.6,10.9 Q13.3,11.6 13.3,13.2 L13.3,13.8'
stroke none fill #ffffff
circle 13.3,16.6 13.3,17.8
MVG

# 8: about (an i in a circle)
tool about <<'MVG'
stroke #1f4e8c stroke-width 1 fill #3d7cc9
circle 12,12 12,1.5
stroke none fill #ffffff
circle 12,6.8 12,8.4
roundrectangle 10.6,10 13.4,18.5 0.8,0.8
MVG

# pair NAME SIZE: a square picture of SIZE logical pixels at 1x and 2x from the drawing on stdin,
# drawn on a grid of SIZE units.
pair() {
  local drawing
  drawing=$(cat)
  render "$1.png" "$2" "$2" 1 0 0 <<<"$drawing"
  render "$1@2x.png" "$2" "$2" 2 0 0 <<<"$drawing"
}

# Message box icons (32 px): information (the about box) and error.
pair box-information 32 <<'MVG'
stroke #1f4e8c stroke-width 1.5 fill #3d7cc9
circle 16,16 16,2
stroke none fill #ffffff
circle 16,9.5 16,11.7
roundrectangle 14.1,14 17.9,25 1,1
MVG
pair box-error 32 <<'MVG'
stroke #8e2f2c stroke-width 1.5 fill #d9534f
circle 16,16 16,2
stroke #ffffff stroke-width 3.2 stroke-linecap round
line 11,11 21,21
line 21,11 11,21
MVG

# Dialog button icons (16 px): OK and cancel.
pair button-ok 16 <<'MVG'
stroke #2f7d4a stroke-width 2.2 fill none stroke-linecap round stroke-linejoin round
polyline 3,8.5 6.5,12 13,4.5
MVG
pair button-cancel 16 <<'MVG'
stroke #8e2f2c stroke-width 2.2 fill none stroke-linecap round
line 4,4 12,12
line 12,4 4,12
MVG

# Scroll-bar arrows (8 px), drawn by the skin whatever the desktop's theme.
pair arrow-up 8 <<'MVG'
stroke none fill #4a525a
polygon 0.5,6 4,2 7.5,6
MVG
pair arrow-down 8 <<'MVG'
stroke none fill #4a525a
polygon 0.5,2 4,6 7.5,2
MVG
pair arrow-left 8 <<'MVG'
stroke none fill #4a525a
polygon 6,0.5 2,4 6,7.5
MVG
pair arrow-right 8 <<'MVG'
stroke none fill #4a525a
polygon 2,0.5 6,4 2,7.5
MVG

# The program icon: a clipboard with a written sheet.
app_icon=$(
  cat <<'MVG'
stroke-linejoin round
stroke #6e4627 stroke-width 2 fill #b98255
roundrectangle 5,5 27,31 3,3
stroke none fill #ffffff
rectangle 8,10 24,28
stroke #3d7cc9 stroke-width 2 fill none
line 10,15 22,15
line 10,19 22,19
line 10,23 18,23
stroke #4a525a fill #b8c0c8
roundrectangle 11,2 21,8 2,2
MVG
)
# Every size the menus, panels and docks of an installed copy look for (hicolor); 16, 32 and 64 are
# also the window's icon. Edges lie on even grid lines, so 1.5x (48 px) stays sharp as well; the
# same drawing as SVG is the scalable one (resources/icons/zepaclip.svg).
for size in 16 22 24 32 48 64 128 256; do
  render "app$size.png" 32 32 "$(awk -v n="$size" 'BEGIN { print n / 32 }')" 0 0 <<<"$app_icon"
done
echo "icons written to $out"
