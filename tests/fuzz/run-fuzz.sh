#!/usr/bin/env bash
# Builds the ZIP reader's fuzz target natively (clang, libFuzzer, AddressSanitizer, UBSan) and
# runs it for a bounded time on a seed corpus made fresh from real archives (Info-ZIP zip and
# Python's zipfile, good, damaged and hostile ones). Exits non-zero when the fuzzer finds a
# crash, a hang or a broken invariant.
#   FUZZ_SECONDS  run time (default 60)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELKIN_FUZZ_DIR:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
passed=0
failed=0

run_target() {
  local name=$1
  mkdir -p "$out/$name/corpus" "$out/$name/artifacts"
  if ! clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$root/lib" "$root/tests/fuzz/$name.cpp" "$root/lib/zipreader.cpp" -lz -o "$out/$name/$name"; then
    echo "fuzz: $name does not build"
    return 1
  fi
  rm -rf "$out/$name/seeds"
  python3 "$root/tools/make-zip-fixtures.py" --archives-only "$out/$name/seeds" || return 1
  "$out/$name/$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/$name/artifacts/" \
    "$out/$name/corpus" "$out/$name/seeds" > "$out/$name/log.txt" 2>&1
  local rc=$?
  tail -n 15 "$out/$name/log.txt"
  return $rc
}

if run_target zip_fuzz; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
