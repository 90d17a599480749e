#!/usr/bin/env bash
# Configures and builds one preset: native (portable code and its tests), tsan
# (the wave device's and the recorder's tests under ThreadSanitizer) or windows
# (Tarvello.exe and the Windows-side tests).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
