# Sourced by the test and demo scripts: a fresh Wine prefix, an X display and one persistent
# wineserver, all stopped again by velkin_stop_env (the scripts call it from an EXIT trap).
#   velkin_start_env <prefix-dir>
# Exports WINEPREFIX, DISPLAY, WINEDEBUG, LC_ALL (German user locale) and VELKIN_XVFB_PID.

VELKIN_WINE=/usr/lib/wine/wine64
VELKIN_WINESERVER=/usr/lib/wine/wineserver64
[ -x "$VELKIN_WINESERVER" ] || VELKIN_WINESERVER=$(command -v wineserver)

velkin_free_display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then echo "$n"; return 0; fi
  done
  return 1
}

velkin_start_env() {
  local prefix=$1
  export WINEDEBUG=-all
  export LC_ALL=de_DE.UTF-8 2>/dev/null
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ -z "${VELKIN_USE_DISPLAY:-}" ]; then
    local n; n=$(velkin_free_display)
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    VELKIN_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  fi
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  export WINEPREFIX=$prefix
  "$VELKIN_WINE" wineboot -i >/dev/null 2>&1
  "$VELKIN_WINESERVER" -w
  # Let Wine draw window frames and captions itself (there is no window manager under Xvfb).
  "$VELKIN_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$VELKIN_WINESERVER" -w
  "$VELKIN_WINESERVER" -p || true
  # Start Wine's background services now, detached from our output: a service started by the
  # first test would keep that test's output pipe open and ctest would wait for it forever.
  "$VELKIN_WINE" wineboot >/dev/null 2>&1 </dev/null || true
}

velkin_stop_env() {
  if [ -n "${WINEPREFIX:-}" ]; then "$VELKIN_WINESERVER" -k >/dev/null 2>&1 || true; fi
  if [ -n "${VELKIN_XVFB_PID:-}" ]; then kill "$VELKIN_XVFB_PID" >/dev/null 2>&1 || true; fi
}
