#!/usr/bin/env bash
# Installation benchmark (not a test): two media made with the medium builder, 2,000 files of
# about 50 KB and 10,000 files of about 1 KB (random but reproducible contents), each installed
# through the real Setup.exe under Wine by autoinstall.exe, compared with native `unzip -q` of the
# same Setup.szp in the same run. Prints per medium the installation time (from pressing Install
# to the finish page), the unzip time, their ratio, the time per file and Setup.exe's peak memory.
#   bash tools/benchmark.sh [--skip-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${1:-}" != "--skip-build" ]; then
  bash tools/install-deps.sh
  bash tools/build.sh
fi

out=$root/out/bench
rm -rf "$out"
mkdir -p "$out"

# name  files  average size
media=("big 2000 51200" "small 10000 1024")

for m in "${media[@]}"; do
  read -r name count size <<<"$m"
  echo "benchmark: building medium '$name' ($count files of about $size bytes)"
  python3 tools/bench_medium.py "$out/$name/src" --files "$count" --size "$size" \
    --name "Velkin Benchmark $name"
  python3 tools/make_medium.py "$out/$name/src/bench.json" "$out/$name/medium" \
    --setup-exe build/x86_64/setup/Setup.exe >/dev/null
  rm -rf "$out/$name/src/payload"
done

. tools/wine-env.sh
trap velkin_stop_env EXIT
echo "benchmark: preparing a fresh Wine prefix"
velkin_start_env "$out/prefix"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

report=()
for m in "${media[@]}"; do
  read -r name count size <<<"$m"
  medium=$out/$name/medium
  archive_kb=$(( $(stat -c %s "$medium/Setup.szp") / 1024 ))

  # Native extraction of the same archive, to a folder on the same file system as the prefix.
  tmp=$(mktemp -d "$out/unzip.XXXXXX")
  sync
  t0=$(now_ms)
  unzip -q "$medium/Setup.szp" -d "$tmp"
  t1=$(now_ms)
  unzip_ms=$(( t1 - t0 ))
  rm -rf "$tmp"

  echo "benchmark: installing '$name' through Setup.exe"
  sync
  res=$out/$name/autoinstall.txt
  if ! "$VELKIN_WINE" build/x86_64/tools/autoinstall/autoinstall.exe "$medium" --quiet \
      --destination "C:\\Bench\\$name" --timeout 480 | tr -d '\r' >"$res"; then
    echo "benchmark: the installation of '$name' did not complete:" >&2
    cat "$res" >&2
    exit 1
  fi
  install_ms=$(sed -n 's/^install_ms=//p' "$res")
  ws=$(sed -n 's/^peak_working_set_bytes=//p' "$res")
  pf=$(sed -n 's/^peak_pagefile_bytes=//p' "$res")
  placed=$(find "$out/prefix/drive_c/Bench/$name" -type f | wc -l)
  rm -rf "$out/prefix/drive_c/Bench/$name"

  report+=("$(python3 - "$name" "$count" "$size" "$archive_kb" "$install_ms" "$unzip_ms" "$ws" "$pf" "$placed" <<'EOF'
import sys
name, count, size, kb, inst, unz, ws, pf, placed = sys.argv[1:]
count, inst, unz = int(count), int(inst), int(unz)
print(f"medium {name}: {count} files of about {int(size)//1024} KB, archive {int(kb)} KB, "
      f"{placed} files placed")
print(f"  installation (Install pressed -> finish page): {inst} ms")
print(f"  native unzip -q of the same Setup.szp:          {unz} ms")
print(f"  ratio installation / unzip:                     {inst / max(unz, 1):.1f}")
print(f"  time per file:                                  {inst / count:.2f} ms")
print(f"  Setup.exe peak working set:                     {int(ws) / 1048576:.1f} MB")
print(f"  Setup.exe peak private bytes:                   {int(pf) / 1048576:.1f} MB")
EOF
)")
done

echo
echo "Installation benchmark ($(nproc) cores; the installation time includes the installation"
echo "window's one-second wait before the run starts)"
for r in "${report[@]}"; do printf '%s\n' "$r"; done
