#!/usr/bin/env bash
# Runs one test program under Wine like tests/wine-run.sh, for a test of the 32-bit programs.
# When 32-bit programs cannot run on this machine the test is skipped (exit code 77, ctest's
# SKIP_RETURN_CODE for these tests) with the reason on its output.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if ! reason=$(bash "$root/tools/wine32-check.sh"); then
  echo "Skipped: 32-bit programs cannot run here: $reason"
  exit 77
fi
for f in "${VELKIN_SETUP_EXE:-}" "${VELKIN_UNINSTALL_EXE:-}"; do
  if [ ! -f "$f" ]; then
    echo "The 32-bit program ${f:-(not named)} is missing: build it with tools/build.sh"
    exit 1
  fi
done
exec "$root/tests/wine-run.sh" "$@"
