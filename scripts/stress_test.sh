#!/usr/bin/env bash
# Determinism check: runs the Windows-side suite RUNS times in a row, then once
# more while BUSY processes keep the cores loaded, and reports each run's wall
# time. Any failing run fails the check. Expects a build (scripts/build.sh windows);
# not part of scripts/test.sh.
#
# usage: scripts/stress_test.sh [RUNS [BUSY [CTEST ARGS...]]]   (defaults: 3 runs, 2 busy processes)
#   e.g. scripts/stress_test.sh 5 2 -R saving_e2e
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
busy=${2:-2}
shift $(( $# > 2 ? 2 : $# ))

busy_pids=()
stop_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy_pids=()
}
trap stop_busy EXIT

failed=0
run_once() {
  local label=$1
  shift
  local start end status
  start=$(date +%s)
  rm -f build/windows/testenv/restarts
  set +e
  scripts/testenv.sh build/windows/testenv ctest --preset windows "$@" >"build/windows/stress-$label.log" 2>&1
  status=$?
  set -e
  end=$(date +%s)
  echo "$label: $( ((status == 0)) && echo passed || echo FAILED) in $((end - start)) s" \
       "($(grep -E 'tests passed|tests failed' "build/windows/stress-$label.log" | tail -n1);" \
       "$(grep -oE 'Total Test time \(real\) = *[0-9.]+ sec' "build/windows/stress-$label.log" | tr -s ' ');" \
       "Wine restarts: $(cat build/windows/testenv/restarts 2>/dev/null | wc -l); load $(cut -d' ' -f1-3 /proc/loadavg))"
  ((status == 0)) || failed=1
}

for i in $(seq 1 "$runs"); do
  run_once "run-$i" "$@"
done
for _ in $(seq 1 "$busy"); do
  yes >/dev/null &
  busy_pids+=($!)
done
run_once "loaded-run" "$@"
stop_busy
[ "$failed" = 0 ] && echo "stress: every run passed" || { echo "stress: a run failed (logs: build/windows/stress-*.log)"; exit 1; }
