#!/usr/bin/env bash
# Configures and builds one preset: native (portable code and its tests), tsan
# (the wave device's and the recorder's tests under ThreadSanitizer) or windows
# (Tarvello.exe and the Windows-side tests, which list their tests under Wine as
# they are built). Further arguments go to the build, e.g. --target Tarvello.
# usage: scripts/build.sh PRESET [BUILD ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
