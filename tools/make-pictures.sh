#!/usr/bin/env bash
# Regenerates the setup program's pictures (setup/res/*.jpg) with ImageMagick.
# All three are drawn here from shapes and text, so they carry no third-party artwork.
# See tools/pictures-common.sh for the JPEG settings.
set -euo pipefail
. "$(dirname "$0")/pictures-common.sh"
out="$root/setup/res"
mkdir -p "$out"

# Product logo, 53 x 53: a white, slightly shaded "V" on a blue gradient tile.
convert -size 53x53 gradient:'#4f8ee0-#0d2f72' \
  \( -size 53x53 xc:none -fill 'rgba(255,255,255,0.18)' -draw 'ellipse 10,-6 48,26 0,360' \) \
  -composite \
  -fill 'rgba(0,0,0,0.35)' -draw 'polygon 12,13 21,13 28,33 35,13 44,13 31,44 25,44' \
  -fill white -draw 'polygon 10,11 19,11 26,31 33,11 42,11 29,42 23,42' \
  -fill '#cfe0ff' -draw 'polygon 26,31 33,11 42,11 29,42' \
  -stroke '#0a2455' -strokewidth 1 -fill none -draw 'rectangle 0,0 52,52' \
  "${jpeg_opts[@]}" "$out/logo.jpg"

# Welcome page side picture, 163 x 313.
side_picture 313 'Setup' "$out/side.jpg"

# Maker logo, 128 x 65: white ground, a mark of three rising blue bars and the name.
convert -size 128x65 xc:white \
  -fill '#9dbbe8' -draw 'rectangle 6,36 13,52' \
  -fill '#4a7fd0' -draw 'rectangle 16,26 23,52' \
  -fill '#163f8a' -draw 'rectangle 26,14 33,52' \
  -fill '#163f8a' -draw 'rectangle 6,55 33,56' \
  -font "$font_bold" -pointsize 16 -fill '#163f8a' -annotate +39+43 'Morvane' \
  -font "$font" -pointsize 8 -fill '#6b7a90' -annotate +40+56 'Software' \
  "${jpeg_opts[@]}" "$out/maker.jpg"

describe_pictures "$out/logo.jpg" "$out/side.jpg" "$out/maker.jpg"
