#!/usr/bin/env bash
# Builds Tarvello and starts it under Wine. With a display, Tarvello opens on it
# and this waits until it closes. Without one, it runs on a private virtual
# display, a screenshot of that screen is written, its path printed, and
# everything started is stopped again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only the program: the tests' build would also make the test environment.
scripts/build.sh windows --target Tarvello >/dev/null
exe="$PWD/build/windows/bin/Tarvello.exe"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  export WINEPREFIX="${WINEPREFIX:-$PWD/build/run/wineprefix}"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG="${WINEDEBUG:--all}"
  mkdir -p "$(dirname "$WINEPREFIX")"
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
  exec wine "$exe"
fi

shot="$PWD/build/run/tarvello-screen.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
scripts/testenv.sh build/run/env bash -c '
  wine "$1" &
  for _ in $(seq 1 60); do
    sleep 0.5
    pgrep -f Tarvello.exe >/dev/null && break
  done
  sleep 12
  import -window root "$2"
' run "$exe" "$shot"
[ -s "$shot" ] || { echo "No screenshot was taken" >&2; exit 1; }
echo "Tarvello ran on a private virtual display; screenshot: $shot"
