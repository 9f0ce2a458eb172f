#!/usr/bin/env bash
# Runs one Windows test program under Wine in a Wine prefix (and wineserver) of its own, then
# removes the prefix again. For test programs that ask Windows to restart.
#
# What Wine 8 does with ExitWindowsEx(EWX_REBOOT, 0): the call starts
# "wineboot.exe --end-session" and returns TRUE at once. wineboot takes every top-level window
# of the prefix's desktop (hidden ones too; message-only windows are not top-level), process by
# process in the order of their process ids, sends WM_QUERYENDSESSION to all windows of one
# process and then WM_ENDSESSION with the combined answer:
#  - all said yes: after WM_ENDSESSION(TRUE) the process is ended with TerminateProcess, and
#    wineboot goes on with the next process. Console programs without windows and the desktop
#    (explorer) stay. Then wineboot acts as a fresh boot would: it runs the commands under
#    HKLM\...\RunServicesOnce (removing them), RunOnce, Run and so on.
#  - a window said no: that process gets WM_ENDSESSION(FALSE), processes later in the order are
#    not asked, nothing is ended and no run-once command is run.
# So in a shared prefix a restart request would end every other test program that has a window,
# and run-once commands would start programs there. Here it can only touch this test program.
#
#   own-prefix.sh <program.exe> [arguments...]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-env.sh"

# Use the display of the surrounding test run when there is one, else start one of our own.
if [ -n "${DISPLAY:-}" ]; then export VELKIN_USE_DISPLAY=1; fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velkin-own-prefix.XXXXXX")
cleanup() {
  velkin_stop_env
  rm -rf "$scratch"
}
trap cleanup EXIT
velkin_start_env "$scratch/prefix"

"$VELKIN_WINE" "$@"
