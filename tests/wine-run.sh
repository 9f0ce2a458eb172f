#!/usr/bin/env bash
# Runs one Windows test program under Wine in the prefix that tests/run-tests.sh prepared.
set -u
: "${WINEPREFIX:?run the tests through tests/run-tests.sh (it sets up the Wine prefix)}"
export WINEDEBUG=${WINEDEBUG:--all}
exec /usr/lib/wine/wine64 "$@"
