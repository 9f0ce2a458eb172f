#!/usr/bin/env bash
# Regenerates the JPEG test pictures with ImageMagick. Colour areas are 32 x 32 pixels, aligned
# to the 16 x 16 blocks of 4:2:0 JPEGs, so that their middles decode close to the colour given.
set -euo pipefail
cd "$(dirname "$0")"
opts=(-strip -quality 95 -sampling-factor 2x2)

# quads.jpg, 64 x 64: top left (200,40,30), top right (30,150,60), bottom left (40,70,210),
# bottom right (240,230,90).
convert -size 64x64 xc:'rgb(240,230,90)' \
  -fill 'rgb(200,40,30)' -draw 'rectangle 0,0 31,31' \
  -fill 'rgb(30,150,60)' -draw 'rectangle 32,0 63,31' \
  -fill 'rgb(40,70,210)' -draw 'rectangle 0,32 31,63' \
  -type TrueColor -interlace none "${opts[@]}" quads.jpg
# The same picture stored progressively.
convert quads.jpg -interlace JPEG "${opts[@]}" progressive.jpg
# 48 x 16 grey picture, one component: (90,90,90).
convert -size 48x16 xc:'gray(90)' -type Grayscale -interlace none "${opts[@]}" gray.jpg
# 32 x 32 CMYK picture (Adobe marker, inverted inks) of one colour, about (200,40,30).
convert -size 32x32 xc:'rgb(200,40,30)' -colorspace CMYK -interlace none "${opts[@]}" cmyk.jpg

for f in quads progressive gray cmyk; do
  identify -format '%f %wx%h %[colorspace] %[interlace]\n' "$f.jpg"
done
