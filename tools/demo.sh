#!/usr/bin/env bash
# The demo installation: builds everything, makes the sample medium (tools/sample-medium.json)
# into out/demo/medium and installs it through the real Setup.exe under Wine in a fresh prefix
# (out/demo/prefix).
#   - With $DISPLAY set, Setup.exe appears on that display for you to click through; the script
#     waits for it to end.
#   - Without a display, an own Xvfb display is started and autoinstall.exe walks the wizard,
#     taking a picture of every window (PNG files in out/demo/screenshots/), of the installation
#     window also one while it places the files (the sample's 500 example files make that step
#     last long enough to be seen).
# Afterwards it shows what was installed and where (of many alike files or record lines the first
# and last ones). Exits non-zero when the installation did not complete.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/install-deps.sh
bash tools/build.sh

out=$root/out/demo
medium=$out/medium
shots=$out/screenshots
rm -rf "$medium" "$shots" "$out/screenshots-bmp" "$out/autoinstall.txt"
mkdir -p "$out"

uninstaller_arg=()
for u in build/x86_64/uninstall/Uninstall.exe build/x86_64/uninstall/UnInstall.exe; do
  [ -f "$u" ] && { uninstaller_arg=(--uninstaller "$u"); break; }
done
python3 tools/make_medium.py tools/sample-medium.json "$medium" \
  --setup-exe build/x86_64/setup/Setup.exe "${uninstaller_arg[@]}"
app=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["settings"]["AppName"])' \
  tools/sample-medium.json)

. tools/wine-env.sh
trap velkin_stop_env EXIT
if [ -n "${DISPLAY:-}" ]; then
  export VELKIN_USE_DISPLAY=1
fi
echo "demo: preparing a fresh Wine prefix in $out/prefix ..."
velkin_start_env "$out/prefix"
wine=$VELKIN_WINE
marker=$out/.started
touch "$marker"

winpath() { readlink -m "$("$wine" winepath -u "$1" 2>/dev/null | tr -d '\r')"; }
reg_query() {
  local text
  text=$("$wine" reg query "$@" 2>/dev/null) || return 1
  printf '%s\n' "$text" | tr -d '\r'
}

# Long runs of alike lines (the files of one folder, the record's lines for one folder's files)
# are shown by their first two and their last line and how many were left out between them.
#   shorten tree <folder>   the folder's contents, sub-folders with a trailing "\"
#   shorten record <file>   the uninstall record (code page 1252)
shorten() {
  python3 - "$@" <<'PY'
import os, re, sys

KEEP_FIRST, KEEP_LAST = 2, 1

def runs(items, key):
    """Consecutive items with the same key; an item whose key is None stands alone."""
    group = []
    for item in items:
        if group and (key(item) is None or key(item) != key(group[-1])):
            yield group
            group = []
        group.append(item)
    if group:
        yield group

def shortened(group, more):
    if len(group) <= KEEP_FIRST + KEEP_LAST + 2:
        return group
    return group[:KEEP_FIRST] + [more(group[KEEP_FIRST:-KEEP_LAST])] + group[-KEEP_LAST:]

def win(path):
    return path.replace("/", "\\")

what, path = sys.argv[1], sys.argv[2]
out = []
if what == "tree":
    entries = []  # (relative path, size or None for a folder)
    for folder, dirs, files in os.walk(path):
        rel = os.path.relpath(folder, path)
        entries += [(os.path.normpath(os.path.join(rel, d)), None) for d in dirs]
        entries += [(os.path.normpath(os.path.join(rel, f)),
                     os.path.getsize(os.path.join(folder, f))) for f in files]
    entries.sort(key=lambda e: e[0].casefold())
    line = lambda name, size: "%-40s %8d bytes" % (name, size)
    for group in runs(entries, lambda e: None if e[1] is None else os.path.dirname(e[0])):
        folder = win(os.path.dirname(group[0][0]))
        more = lambda left: line("%s\\... %d more files" % (folder, len(left)),
                                 sum(size for _, size in left))
        for e in shortened(group, more):
            out.append(e if isinstance(e, str) else
                       win(e[0]) + "\\" if e[1] is None else line(win(e[0]), e[1]))
elif what == "record":
    with open(path, encoding="cp1252", newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    numbered = re.compile(r"^([A-Za-z]+)[0-9]+=(.*)\\[^\\]*$")
    def key(l):
        m = numbered.match(l)
        return (m.group(1), m.group(2)) if m else None
    for group in runs(lines, key):
        out += shortened(group, lambda left: "... %d more lines of this kind (%s to %s)" % (
            len(left), left[0].split("=")[0], left[-1].split("=")[0]))
for l in out:
    print("    " + l)
PY
}

status=0
destination=
if [ -n "${VELKIN_USE_DISPLAY:-}" ]; then
  echo "demo: starting Setup.exe on display $DISPLAY - please click through the installation."
  (cd "$medium" && "$wine" Setup.exe) || true
  "$VELKIN_WINESERVER" -w || true
else
  echo "demo: no display - Xvfb on $DISPLAY; autoinstall.exe walks the wizard"
  result=$out/autoinstall.txt
  "$wine" build/x86_64/tools/autoinstall/autoinstall.exe "$medium" \
    --screenshots "$out/screenshots-bmp" | tr -d '\r' >"$result" || status=$?
  grep -v '^screenshot=' "$result" | sed 's/^/  /'
  grep -q '^result=finished$' "$result" || status=1
  destination=$(sed -n 's/^destination=//p' "$result")
  mkdir -p "$shots"
  for f in "$out"/screenshots-bmp/*.bmp; do
    [ -e "$f" ] || continue
    convert "$f" "$shots/$(basename "${f%.bmp}").png"
  done
  rm -rf "$out/screenshots-bmp"
fi

# Where did it go? The Windows uninstall entry names the record in the destination folder; the
# wizard's own answer (autoinstall) is the fallback.
ukey="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app"
uentry=$(reg_query "$ukey") || uentry=
ustring=$(printf '%s\n' "$uentry" | sed -n 's/^ *UninstallString *REG_SZ *//p')
if [ -n "$ustring" ]; then
  rec=$(printf '%s\n' "$ustring" | sed 's/^"[^"]*" *"\(.*\)"$/\1/')
  destination=${rec%\\Uninstall.inf}
fi

echo
echo "================================================================================"
if [ -z "$destination" ]; then
  echo "demo: the installation did not complete (no destination folder known)."
  exit 1
fi
dest_unix=$(winpath "$destination")
echo "Installed: $app"
echo "Destination folder: $destination"
echo "  (on this machine: $dest_unix)"
if [ -d "$dest_unix" ]; then
  shorten tree "$dest_unix"
else
  echo "  the destination folder does not exist"
  status=1
fi

record=$dest_unix/Uninstall.inf
echo
if [ -f "$record" ]; then
  echo "Uninstall record $destination\\Uninstall.inf:"
  shorten record "$record"
else
  echo "No uninstall record in the destination folder."
  status=1
fi

echo
win_unix=$(winpath 'C:\windows')
uninst="Inst_${app}_remove.exe"
if [ -f "$win_unix/$uninst" ]; then
  echo "Installed uninstaller: C:\\windows\\$uninst ($(stat -c %s "$win_unix/$uninst") bytes)"
else
  echo "Installed uninstaller: none (C:\\windows\\$uninst does not exist)"
fi

echo
if [ -n "$uentry" ]; then
  echo "Uninstall registry entry:"
  printf '%s\n' "$uentry" | sed '/^$/d; s/^/    /'
else
  echo "Uninstall registry entry: none ($ukey)"
fi

links=$(find "$out/prefix/drive_c" -name '*.lnk' -newer "$marker" 2>/dev/null | sort || true)
if [ -n "$links" ]; then
  echo
  echo "Shortcuts created:"
  printf '%s\n' "$links" | sed "s|^$out/prefix/drive_c/|    C:/|" | tr '/' '\\'
fi

if [ -d "$shots" ] && ls "$shots"/*.png >/dev/null 2>&1; then
  echo
  echo "Screenshots of every window: $shots/"
  ls "$shots" | sed 's/^/    /'
fi
if [ -f "$out/autoinstall.txt" ] && grep -q '^missing_picture=' "$out/autoinstall.txt"; then
  echo "Not pictured (no capture showed the window as its name says):"
  sed -n 's/^missing_picture=\([^|]*\)|\(.*\)/    \1: \2/p' "$out/autoinstall.txt"
fi
echo "================================================================================"
if [ "$status" -ne 0 ]; then
  echo "demo: the installation did not complete."
fi
exit "$status"
