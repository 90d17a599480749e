#!/usr/bin/env bash
# Builds the release packages from the sources: the Windows installer (NSIS)
# and the portable zip with the program and a read-me, both carrying the
# project's version. Installs what the build needs first, like run.sh.
#
# usage: scripts/package.sh [BUILD_DIR]   (default build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
build=$(realpath -m "${1:-$root/build/package}")
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target packages
ls -l "$build"/packages/*.exe "$build"/packages/*.zip
