# Sourced by the picture scripts: the common JPEG settings, fonts and scratch folder, and the
# side picture that the setup program and the uninstaller share in their own height and title.
# The pictures are saved as baseline (non-progressive) JPEGs with 4:2:0 sampling, quality 90,
# without metadata, so that a regeneration gives the same bytes and any JPEG decoder reads them.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font_bold=DejaVu-Sans-Bold
font=DejaVu-Sans
jpeg_opts=(-strip -type TrueColor -interlace none -sampling-factor 2x2 -quality 90)

# side_picture <height> <title> <output>: 163 pixels wide; deep blue gradient, soft rings and
# diagonal lines, the logo mark near the top and the product name with the title at the bottom.
side_picture() {
  local h=$1 title=$2 output=$3
  convert -size "163x$h" gradient:'#0b2a66-#3f86d8' "$tmp/side-bg.png"
  convert -size "163x$h" xc:none -fill none -stroke 'rgba(255,255,255,0.10)' -strokewidth 2 \
    -draw 'circle 150,95 150,15' -draw 'circle 150,95 150,40' -draw 'circle 150,95 150,65' \
    -draw 'circle 10,250 10,170' -draw 'circle 10,250 10,205' \
    "$tmp/side-rings.png"
  local lines
  lines=$(for i in $(seq -320 12 170); do printf 'line %d,%d %d,0 ' "$i" "$h" "$((i + h))"; done)
  convert -size "163x$h" xc:none -fill none -stroke 'rgba(255,255,255,0.07)' -strokewidth 1 \
    -draw "$lines" "$tmp/side-lines.png"
  convert "$tmp/side-bg.png" "$tmp/side-lines.png" -composite "$tmp/side-rings.png" -composite \
    -fill 'rgba(0,0,0,0.30)' -draw 'polygon 25,29 39,29 50,61 61,29 75,29 55,79 45,79' \
    -fill white -draw 'polygon 22,26 36,26 47,58 58,26 72,26 52,76 42,76' \
    -fill '#cfe0ff' -draw 'polygon 47,58 58,26 72,26 52,76' \
    -fill 'rgba(255,255,255,0.55)' -draw 'rectangle 22,250 141,251' \
    -font "$font_bold" -pointsize 30 -fill 'rgba(0,0,0,0.35)' -annotate +24+287 'Velkin' \
    -fill white -annotate +22+285 'Velkin' \
    -font "$font" -pointsize 11 -fill '#d6e4ff' -annotate +23+303 "$title" \
    "${jpeg_opts[@]}" "$output"
}

# Prints size, interlace and sampling of the pictures for a look at the result.
describe_pictures() {
  local f
  for f in "$@"; do identify -format '%f %wx%h %[interlace] %[jpeg:sampling-factor]\n' "$f"; done
}
