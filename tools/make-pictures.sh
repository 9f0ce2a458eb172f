#!/usr/bin/env bash
# Regenerates the setup program's pictures (setup/res/*.jpg) with ImageMagick.
# All three are drawn here from shapes and text, so they carry no third-party artwork.
# They are saved as baseline (non-progressive) JPEGs with 4:2:0 sampling, quality 90, without
# metadata, so that a regeneration gives the same bytes and any JPEG decoder reads them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/setup/res"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font_bold=DejaVu-Sans-Bold
font=DejaVu-Sans
jpeg_opts=(-strip -type TrueColor -interlace none -sampling-factor 2x2 -quality 90)

# Product logo, 53 x 53: a white, slightly shaded "V" on a blue gradient tile.
convert -size 53x53 gradient:'#4f8ee0-#0d2f72' \
  \( -size 53x53 xc:none -fill 'rgba(255,255,255,0.18)' -draw 'ellipse 10,-6 48,26 0,360' \) \
  -composite \
  -fill 'rgba(0,0,0,0.35)' -draw 'polygon 12,13 21,13 28,33 35,13 44,13 31,44 25,44' \
  -fill white -draw 'polygon 10,11 19,11 26,31 33,11 42,11 29,42 23,42' \
  -fill '#cfe0ff' -draw 'polygon 26,31 33,11 42,11 29,42' \
  -stroke '#0a2455' -strokewidth 1 -fill none -draw 'rectangle 0,0 52,52' \
  "${jpeg_opts[@]}" "$out/logo.jpg"

# Welcome page side picture, 163 x 313: deep blue gradient, soft rings and diagonal lines,
# the logo mark near the top and the product name at the bottom.
convert -size 163x313 gradient:'#0b2a66-#3f86d8' "$tmp/side-bg.png"
convert -size 163x313 xc:none -fill none -stroke 'rgba(255,255,255,0.10)' -strokewidth 2 \
  -draw 'circle 150,95 150,15' -draw 'circle 150,95 150,40' -draw 'circle 150,95 150,65' \
  -draw 'circle 10,250 10,170' -draw 'circle 10,250 10,205' \
  "$tmp/side-rings.png"
lines=$(for i in $(seq -320 12 170); do printf 'line %d,313 %d,0 ' "$i" "$((i + 313))"; done)
convert -size 163x313 xc:none -fill none -stroke 'rgba(255,255,255,0.07)' -strokewidth 1 -draw "$lines" \
  "$tmp/side-lines.png"
convert "$tmp/side-bg.png" "$tmp/side-lines.png" -composite "$tmp/side-rings.png" -composite \
  -fill 'rgba(0,0,0,0.30)' -draw 'polygon 25,29 39,29 50,61 61,29 75,29 55,79 45,79' \
  -fill white -draw 'polygon 22,26 36,26 47,58 58,26 72,26 52,76 42,76' \
  -fill '#cfe0ff' -draw 'polygon 47,58 58,26 72,26 52,76' \
  -fill 'rgba(255,255,255,0.55)' -draw 'rectangle 22,250 141,251' \
  -font "$font_bold" -pointsize 30 -fill 'rgba(0,0,0,0.35)' -annotate +24+287 'Velkin' \
  -fill white -annotate +22+285 'Velkin' \
  -font "$font" -pointsize 11 -fill '#d6e4ff' -annotate +23+303 'Setup' \
  "${jpeg_opts[@]}" "$out/side.jpg"

# Maker logo, 128 x 65: white ground, a mark of three rising blue bars and the name.
convert -size 128x65 xc:white \
  -fill '#9dbbe8' -draw 'rectangle 6,36 13,52' \
  -fill '#4a7fd0' -draw 'rectangle 16,26 23,52' \
  -fill '#163f8a' -draw 'rectangle 26,14 33,52' \
  -fill '#163f8a' -draw 'rectangle 6,55 33,56' \
  -font "$font_bold" -pointsize 16 -fill '#163f8a' -annotate +39+43 'Morvane' \
  -font "$font" -pointsize 8 -fill '#6b7a90' -annotate +40+56 'Software' \
  "${jpeg_opts[@]}" "$out/maker.jpg"

for f in logo side maker; do identify -format '%f %wx%h %[interlace] %[jpeg:sampling-factor]\n' "$out/$f.jpg"; done
