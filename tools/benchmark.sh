#!/usr/bin/env bash
# Installation and removal benchmark (not a test).
#
# Media made with the medium builder (random but reproducible contents): 2,000 files of about
# 1 KB, 2,000 of about 50 KB and 10,000 of about 1 KB, and a medium of one file of each size.
# Each is installed through the real Setup.exe under Wine by autoinstall.exe and removed again by
# the installed uninstaller; in the same prefix and run, floor.exe (tools/floor) does only the file
# operations of the same files (extracted copy written, target folder made, copied over, copy
# deleted; for the removal: each file deleted), and native `unzip -q` extracts the same archive.
#
# Time per file of Setup.exe = (installation time of the N-file medium minus that of the 1-file
# medium of the same file size) / N, so that the run's fixed waits (the one-second start timer)
# do not count; the same for the removal. Each figure is the best of --repeat runs. Besides, each
# repetition's ratio (its run against the mean of the floor runs right before and right after it)
# and their median: on a shared machine the pace drifts by tens of percent between repetitions,
# and a bracket shares it.
#   bash tools/benchmark.sh [--skip-build] [--repeat N] [--only NAME]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

skip_build=0 repeat=3 only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --skip-build) skip_build=1 ;;
    --repeat) repeat=$2; shift ;;
    --only) only=$2; shift ;;
    *) echo "usage: bash tools/benchmark.sh [--skip-build] [--repeat N] [--only NAME]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$skip_build" = 0 ]; then
  bash tools/install-deps.sh
  bash tools/build.sh
fi

out=$root/out/bench
rm -rf "$out"
mkdir -p "$out"

# name  files  average size  the 1-file medium it is measured against
media=("one-1k 1 1024 -" "one-50k 1 51200 -" "k1-2000 2000 1024 one-1k" "k50-2000 2000 51200 one-50k"
       "k1-10000 10000 1024 one-1k")
if [ -n "$only" ]; then
  sel=()
  for m in "${media[@]}"; do
    read -r name _ _ base <<<"$m"
    if [ "$name" = "$only" ] || [ "$name" = "one-1k" ] || [ "$name" = "one-50k" ]; then sel+=("$m"); fi
  done
  media=("${sel[@]}")
fi

for m in "${media[@]}"; do
  read -r name count size _ <<<"$m"
  echo "benchmark: building medium '$name' ($count files of about $size bytes)"
  python3 tools/bench_medium.py "$out/$name/src" --files "$count" --size "$size" \
    --name "Velkin Bench $name"
  python3 tools/make_medium.py "$out/$name/src/bench.json" "$out/$name/medium" \
    --setup-exe build/x86_64/setup/Setup.exe --uninstaller build/x86_64/uninstall/Uninstall.exe \
    >/dev/null
  rm -rf "$out/$name/src/payload"
done

. tools/wine-env.sh
trap velkin_stop_env EXIT
echo "benchmark: preparing a fresh Wine prefix"
velkin_start_env "$out/prefix"
drive_c=$out/prefix/drive_c
windir=$("$VELKIN_WINE" cmd /c echo %windir% 2>/dev/null | tr -d '\r')

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
min() { printf '%s\n' "$@" | sort -n | head -n1; }
value() { sed -n "s/^$1=//p" "$2" | head -n1; }
auto=build/x86_64/tools/autoinstall/autoinstall.exe
floor=build/x86_64/tools/floor/floor.exe

# floor.exe place|remove on the current medium's list ($list, $name), into its copy <a|b>;
# writes floor.exe's output to <file> and prints the milliseconds it took.
floor_run() {
  sync
  "$VELKIN_WINE" "$floor" "$1" "$list" "C:\\Bench\\$name-floor-$2" | tr -d '\r' >"$3"
  value floor_ms "$3"
}

# ext4 without a journal (as on these machines) does not hand out an inode again within a minute
# of its deletion (after the inode table was written; five more while it was not): every file
# created meanwhile in that block group first skips over all such inodes. Right after a
# repetition's removals (thousands of files) that would slow down whichever run of the next one
# happens to get the same block groups, by up to half; so a repetition starts only when its
# predecessor's deletions are a minute old. The program runs and their floor runs all place their
# files below C:\Bench, which goes after each repetition.
deleted_at=0
note_deletions() {
  sync
  if [ "$count" -ge 100 ]; then deleted_at=$(date +%s); fi
}
settle() {
  local wait=$(( deleted_at + 62 - $(date +%s) ))
  if [ "$wait" -gt 0 ]; then sleep "$wait"; fi
}

declare -A INST RM FLOOR FLOOR_RM UNZIP WS WS_RM PLACED LEFT KB
for m in "${media[@]}"; do
  read -r name count size _ <<<"$m"
  medium=$out/$name/medium
  KB[$name]=$(( $(stat -c %s "$medium/Setup.szp") / 1024 ))
  inst=() rm_=() fl=() flr=() unz=() ws=0 wsr=0
  list=$(winepath -w "$out/$name/src/floor.txt" 2>/dev/null)
  for r in $(seq 1 "$repeat"); do
    echo "benchmark: '$name', run $r of $repeat"
    settle
    # The floor runs right before and right after each program run, in the same prefix, and
    # the program is compared with their mean: the pace of a shared machine drifts, and the
    # bracket follows it. Two floor copies: one removed before the removal, one after it.
    fp1=$(floor_run place a "$out/$name/floor-a-$r.txt")

    # The installation through Setup.exe.
    dest="C:\\Bench\\$name"
    res=$out/$name/install-$r.txt
    sync
    if ! "$VELKIN_WINE" "$auto" "$medium" --quiet --destination "$dest" --timeout 900 \
        | tr -d '\r' >"$res"; then
      echo "benchmark: the installation of '$name' did not complete:" >&2; cat "$res" >&2; exit 1
    fi
    inst+=("$(value install_ms "$res")")
    w=$(value peak_working_set_bytes "$res"); [ "$w" -gt "$ws" ] && ws=$w
    PLACED[$name]=$(find "$drive_c/Bench/$name" -type f -name 'datei*' | wc -l)

    fp2=$(floor_run place b "$out/$name/floor-b-$r.txt")
    fl+=("$(( (fp1 + fp2) / 2 ))")
    fr1=$(floor_run remove a "$out/$name/floor-remove-a-$r.txt")

    # Its removal by the installed uninstaller.
    res=$out/$name/uninstall-$r.txt
    app="Velkin Bench $name"
    sync
    if ! "$VELKIN_WINE" "$auto" --uninstall "$windir\\Inst_${app}_remove.exe" "$dest\\Uninstall.inf" \
        --quiet --timeout 900 | tr -d '\r' >"$res"; then
      echo "benchmark: the removal of '$name' did not complete:" >&2; cat "$res" >&2; exit 1
    fi
    rm_+=("$(value uninstall_ms "$res")")
    w=$(value peak_working_set_bytes "$res"); [ "$w" -gt "$wsr" ] && wsr=$w
    LEFT[$name]=$(find "$drive_c/Bench/$name" -type f -name 'datei*' 2>/dev/null | wc -l)

    fr2=$(floor_run remove b "$out/$name/floor-remove-b-$r.txt")
    flr+=("$(( (fr1 + fr2) / 2 ))")
    rm -rf "$drive_c/Bench"
    note_deletions

  done
  # Native extraction of the same archive, to a folder on the same file system as the prefix;
  # after the runs above, so that nothing but the programs' own runs lies between a program
  # run and its floor runs.
  for r in $(seq 1 "$repeat"); do
    tmp=$(mktemp -d "$out/unzip.XXXXXX")
    sync
    t0=$(now_ms); unzip -q "$medium/Setup.szp" -d "$tmp"; t1=$(now_ms)
    unz+=($(( t1 - t0 )))
    rm -rf "$tmp"
  done
  note_deletions
  # Every repetition's times, comma-separated; the summary takes the best and pairs them.
  INST[$name]=$(IFS=,; echo "${inst[*]}"); RM[$name]=$(IFS=,; echo "${rm_[*]}")
  FLOOR[$name]=$(IFS=,; echo "${fl[*]}"); FLOOR_RM[$name]=$(IFS=,; echo "${flr[*]}")
  UNZIP[$name]=$(min "${unz[@]}")
  WS[$name]=$ws; WS_RM[$name]=$wsr
done

echo
echo "Installation and removal benchmark ($(nproc) cores, best of $repeat runs; per file: time of"
echo "the N-file medium minus that of the 1-file medium of the same size, divided by N)"
for m in "${media[@]}"; do
  read -r name count size base <<<"$m"
  python3 - "$name" "$count" "$size" "${KB[$name]}" "${INST[$name]}" "${RM[$name]}" \
    "${FLOOR[$name]}" "${FLOOR_RM[$name]}" "${UNZIP[$name]}" "${WS[$name]}" "${WS_RM[$name]}" \
    "${PLACED[$name]}" "${LEFT[$name]}" "$base" "${INST[$base]:-0}" "${RM[$base]:-0}" <<'EOF'
import statistics
import sys
(name, count, size, kb, instl, rml, fll, flrl, unz, ws, wsr, placed, left, base, inst1l,
 rm1l) = sys.argv[1:]
def values(text): return [int(v) for v in text.split(",")]
def paired(runs, floors, one):
    # Each repetition's run against the floor runs around it: the machine's pace drifts
    # between repetitions, and a bracket shares it.
    return [(r - one) / max(f, 1e-9) for r, f in zip(values(runs), values(floors))]
count, unz = int(count), int(unz)
inst, rm, fl, flr = (min(values(v)) for v in (instl, rml, fll, flrl))
inst1, rm1 = min(values(inst1l)), min(values(rm1l))
print(f"medium {name}: {count} files of about {int(size)//1024} KB, archive {kb} KB, "
      f"{placed} placed, {left} left after the removal")
print(f"  installation (Install pressed -> finish page):  {inst} ms")
print(f"  removal (Ja pressed -> finish page):             {rm} ms")
print(f"  native unzip -q of the same Setup.szp:           {unz} ms")
print(f"  Setup.exe peak working set:                      {int(ws) / 1048576:.1f} MB")
print(f"  Uninstall.exe peak working set:                  {int(wsr) / 1048576:.1f} MB")
if base != "-":
    ipf = (inst - inst1) / count
    rpf = (rm - rm1) / count
    fpf = fl / count
    frpf = flr / count
    print(f"  per file: Setup.exe {ipf:.3f} ms, floor {fpf:.3f} ms, ratio {ipf / max(fpf, 1e-9):.2f}")
    print(f"  per file: Uninstall.exe {rpf:.3f} ms, floor {frpf:.3f} ms, ratio {rpf / max(frpf, 1e-9):.2f}")
    for what, runs, floors, one in (("installation", instl, fll, inst1),
                                    ("removal", rml, flrl, rm1)):
        ratios = paired(runs, floors, one)
        shown = ", ".join(f"{r:.2f}" for r in ratios)
        print(f"  {what} ratio per repetition ({shown}): median {statistics.median(ratios):.2f}")
EOF
done
