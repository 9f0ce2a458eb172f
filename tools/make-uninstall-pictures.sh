#!/usr/bin/env bash
# Regenerates the uninstaller's pictures (uninstall/res/*.jpg) with ImageMagick: the side picture
# of the welcome and finish windows (163 x 314, drawn like the setup program's but titled
# "Deinstallation"), the product logo (the setup program's) and the maker's logo at 93 x 45.
set -euo pipefail
. "$(dirname "$0")/pictures-common.sh"
out="$root/uninstall/res"
mkdir -p "$out"

side_picture 314 'Deinstallation' "$out/side.jpg"

cp "$root/setup/res/logo.jpg" "$out/logo.jpg"
convert "$root/setup/res/maker.jpg" -resize '93x45!' "${jpeg_opts[@]}" "$out/maker.jpg"

describe_pictures "$out/logo.jpg" "$out/side.jpg" "$out/maker.jpg"
