#!/usr/bin/env bash
# Pictures of every window of the setup program, taken under Xvfb while autoinstall.exe walks two
# installations, saved as PNG files in out/screenshots/:
#   - the sample medium (licence and information pages): preparation window, the seven wizard
#     pages, the quit prompt, the installation window before and during its file step and the
#     finish page;
#   - the same medium asking for a restart (Reboot=true): the restart page and the finish page
#     that follows its "later" choice.
#   bash tools/screenshots.sh [--skip-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${1:-}" != "--skip-build" ]; then
  bash tools/install-deps.sh
  bash tools/build.sh
fi

out=$root/out/screenshots
work=$root/out/screenshots-work
rm -rf "$out" "$work"
mkdir -p "$out" "$work"

python3 tools/make_medium.py tools/sample-medium.json "$work/plain" \
  --setup-exe build/x86_64/setup/Setup.exe >/dev/null
python3 - tools/sample-medium.json "$work/reboot.json" <<'EOF'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
d["settings"]["AppName"] = d["settings"]["AppName"] + " Neustart"
d["settings"]["Reboot"] = "true"
json.dump(d, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False, indent=1)
EOF
python3 tools/make_medium.py "$work/reboot.json" "$work/reboot" \
  --setup-exe build/x86_64/setup/Setup.exe >/dev/null

unset VELKIN_USE_DISPLAY
. tools/wine-env.sh
trap velkin_stop_env EXIT
echo "screenshots: preparing a fresh Wine prefix on Xvfb"
velkin_start_env "$work/prefix"

status=0
echo "screenshots: installing the sample medium"
"$VELKIN_WINE" build/x86_64/tools/autoinstall/autoinstall.exe "$work/plain" --quit-prompt \
  --screenshots "$work/shots-plain" --timeout 120 | tr -d '\r' >"$work/plain.txt" || status=1
echo "screenshots: installing the medium that asks for a restart"
"$VELKIN_WINE" build/x86_64/tools/autoinstall/autoinstall.exe "$work/reboot" \
  --screenshots "$work/shots-reboot" --destination 'C:\Velkin Neustart' --timeout 60 \
  | tr -d '\r' >"$work/reboot.txt" || status=1

n=0
for f in "$work"/shots-plain/*.bmp; do
  [ -e "$f" ] || continue
  n=$((n + 1))
  convert "$f" "$out/$(basename "${f%.bmp}").png"
done
# From the restart run only what the first run did not show.
for f in "$work"/shots-reboot/*-TRebootForm.bmp "$work"/shots-reboot/*-TReady.bmp; do
  [ -e "$f" ] || continue
  n=$((n + 1))
  label=$(basename "${f%.bmp}" | sed 's/^[0-9]*-//')
  [ "$label" = TReady ] && label=TReady-after-restart-page
  convert "$f" "$out/$(printf '%02d' "$n")-$label.png"
done

for r in plain reboot; do
  if ! grep -q '^result=finished$' "$work/$r.txt"; then
    echo "screenshots: the $r installation did not reach its end:" >&2
    grep -v '^screenshot=' "$work/$r.txt" >&2 || true
  fi
  grep '^message_box=' "$work/$r.txt" >&2 || true
done
# A picture that could not be taken truly is not saved; say which (of the restart run only
# those that would have been kept).
grep -h '^missing_picture=' "$work/plain.txt" >&2 || true
grep -h -E '^missing_picture=(TRebootForm|TReady)[|]' "$work/reboot.txt" >&2 || true
echo "screenshots: $(ls "$out" | wc -l) pictures in $out/"
ls "$out" | sed 's/^/  /'
exit $status
