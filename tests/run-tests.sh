#!/usr/bin/env bash
# Runs every test: installs what is missing, builds both architectures, then runs the test
# programs under Wine (fresh prefix, own Xvfb display, one persistent wineserver) with ctest.
# The test programs are x86_64 ones; the *_i686 end-to-end tests drive the i686 programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
bash tools/build.sh

. tools/wine-env.sh
trap velkin_stop_env EXIT
velkin_start_env "$root/build/x86_64/wineprefix"

# The 32-bit programs' tests (*_i686) are skipped when 32-bit programs cannot run here; say why.
if ! wine32_problem=$(bash tools/wine32-check.sh); then
  echo "run-tests: the tests of the 32-bit programs are skipped: $wine32_problem" >&2
fi

status=0
ctest --test-dir build/x86_64 --output-on-failure -j "$(nproc)" || status=$?
python3 -m unittest discover -s tests/tools -v || status=$?

if [ -x tests/fuzz/run-fuzz.sh ]; then
  bash tests/fuzz/run-fuzz.sh || status=$?
fi
exit $status
