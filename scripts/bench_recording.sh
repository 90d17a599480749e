#!/usr/bin/env bash
# What Tarvello costs while it records: CPU time over a 60-second recording and
# its memory (working set, private bytes) every 5 s, at 10 s and at 60 s, read
# from outside through GetProcessMemoryInfo. Runs under Wine in the private test
# environment (scripts/testenv.sh) with a 440 Hz tone playing; the results go to
# build/bench/recording.txt and are printed.
#
# usage: scripts/bench_recording.sh [BUILD_DIR]   (a windows build, default build/windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")

[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target Tarvello recording_bench >/dev/null

results="$root/build/bench/recording.txt"
mkdir -p "$(dirname "$results")"
{
  echo "Tarvello recording benchmark, $(date -u +%Y-%m-%dT%H:%M:%SZ), $(git -C "$root" rev-parse --short HEAD)"
  echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$results"
"$root/scripts/testenv.sh" "$build/testenv" "$root/tests/windows/with_tone.sh" 440 \
  wine "$build/tests/windows/recording_bench.exe" | tr -d '\r' >>"$results"
status=${PIPESTATUS[0]}
cat "$results"
exit "$status"
