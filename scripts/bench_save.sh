#!/usr/bin/env bash
# How long saving a long take takes: a 10-minute recording at preset 2 (CD
# quality, stopped by the maximum time), timed from pressing Save in the save
# dialog to the result dialog, against a plain CopyFileW of a file of the same
# size on the same disk. Runs under Wine in the private test environment
# (scripts/testenv.sh) with a 440 Hz tone playing throughout; takes over ten
# minutes. The results go to build/bench/save.txt and are printed.
#
# usage: scripts/bench_save.sh [BUILD_DIR]   (a windows build, default build/windows)
set -euo pipefail

if [ "${1:-}" = --with-long-tone ]; then
  # Inside the test environment: a tone longer than the take, streamed into the sink.
  shift
  sox -n -t raw -r 44100 -c 2 -e signed -b 16 - synth 1500 sine 440 vol 0.5 2>/dev/null |
    pacat -d testsink --rate=44100 --channels=2 --format=s16le &
  player=$!
  trap 'kill $player 2>/dev/null || true' EXIT
  sleep 0.5
  "$@"
  exit
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")

[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target Tarvello save_bench >/dev/null

results="$root/build/bench/save.txt"
mkdir -p "$(dirname "$results")"
{
  echo "Tarvello save benchmark, $(date -u +%Y-%m-%dT%H:%M:%SZ), $(git -C "$root" rev-parse --short HEAD)"
  echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "disk of the test area: $(df -h --output=source,fstype,avail "$build" | tail -n1)"
} >"$results"
"$root/scripts/testenv.sh" "$build/testenv" "$root/scripts/bench_save.sh" --with-long-tone \
  wine "$build/tests/windows/save_bench.exe" | tr -d '\r' >>"$results"
status=${PIPESTATUS[0]}
cat "$results"
exit "$status"
