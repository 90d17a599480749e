#!/usr/bin/env bash
# Makes the README's screenshots from the real program: its main window at rest
# and while recording (a tone playing into the test sound card), read off the
# screen of the private test environment, as docs/main-window.png and
# docs/main-window-recording.png, recording with the input level meter on as
# docs/main-window-meter.png, and at rest at 144 DPI (150 %) as
# docs/main-window-144dpi.png.
#
# usage: scripts/screenshots.sh [BUILD_DIR]   (a windows build, default build/windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")

[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target Tarvello screenshots >/dev/null

shots="$build/screenshots"
mkdir -p "$shots"
rm -f "$shots"/*.bmp
"$root/scripts/testenv.sh" "$build/testenv" "$root/tests/windows/with_tone.sh" 440 \
  wine "$build/tests/windows/screenshots.exe" "Z:${shots//\//\\}\\at-rest.bmp" \
  "Z:${shots//\//\\}\\recording.bmp" "Z:${shots//\//\\}\\meter.bmp" | tr -d '\r'
"$root/scripts/testenv.sh" "$build/testenv" "$root/tests/windows/with_dpi.sh" 144 \
  wine "$build/tests/windows/screenshots.exe" "Z:${shots//\//\\}\\at-rest-144dpi.bmp" | tr -d '\r'
mkdir -p "$root/docs"
convert "$shots/at-rest.bmp" -strip "$root/docs/main-window.png"
convert "$shots/recording.bmp" -strip "$root/docs/main-window-recording.png"
convert "$shots/meter.bmp" -strip "$root/docs/main-window-meter.png"
convert "$shots/at-rest-144dpi.bmp" -strip "$root/docs/main-window-144dpi.png"
echo "$root/docs/main-window.png"
echo "$root/docs/main-window-recording.png"
echo "$root/docs/main-window-meter.png"
echo "$root/docs/main-window-144dpi.png"
