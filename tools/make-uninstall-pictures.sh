#!/usr/bin/env bash
# Regenerates the uninstaller's pictures (uninstall/res/*.jpg) with ImageMagick: the side picture
# of the welcome and finish windows (163 x 314, drawn like the setup program's but titled
# "Deinstallation"), the product logo (the setup program's) and the maker's logo at 93 x 45.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/uninstall/res"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font_bold=DejaVu-Sans-Bold
font=DejaVu-Sans
jpeg_opts=(-strip -type TrueColor -interlace none -sampling-factor 2x2 -quality 90)

# Side picture, 163 x 314: deep blue gradient, soft rings and diagonal lines,
# the logo mark near the top and the product name at the bottom.
convert -size 163x314 gradient:'#0b2a66-#3f86d8' "$tmp/side-bg.png"
convert -size 163x314 xc:none -fill none -stroke 'rgba(255,255,255,0.10)' -strokewidth 2 \
  -draw 'circle 150,95 150,15' -draw 'circle 150,95 150,40' -draw 'circle 150,95 150,65' \
  -draw 'circle 10,250 10,170' -draw 'circle 10,250 10,205' \
  "$tmp/side-rings.png"
lines=$(for i in $(seq -320 12 170); do printf 'line %d,314 %d,0 ' "$i" "$((i + 314))"; done)
convert -size 163x314 xc:none -fill none -stroke 'rgba(255,255,255,0.07)' -strokewidth 1 -draw "$lines" \
  "$tmp/side-lines.png"
convert "$tmp/side-bg.png" "$tmp/side-lines.png" -composite "$tmp/side-rings.png" -composite \
  -fill 'rgba(0,0,0,0.30)' -draw 'polygon 25,29 39,29 50,61 61,29 75,29 55,79 45,79' \
  -fill white -draw 'polygon 22,26 36,26 47,58 58,26 72,26 52,76 42,76' \
  -fill '#cfe0ff' -draw 'polygon 47,58 58,26 72,26 52,76' \
  -fill 'rgba(255,255,255,0.55)' -draw 'rectangle 22,250 141,251' \
  -font "$font_bold" -pointsize 30 -fill 'rgba(0,0,0,0.35)' -annotate +24+287 'Velkin' \
  -fill white -annotate +22+285 'Velkin' \
  -font "$font" -pointsize 11 -fill '#d6e4ff' -annotate +23+303 'Deinstallation' \
  "${jpeg_opts[@]}" "$out/side.jpg"

cp "$root/setup/res/logo.jpg" "$out/logo.jpg"
convert "$root/setup/res/maker.jpg" -resize '93x45!' "${jpeg_opts[@]}" "$out/maker.jpg"

for f in logo side maker; do identify -format '%f %wx%h %[interlace] %[jpeg:sampling-factor]\n' "$out/$f.jpg"; done
