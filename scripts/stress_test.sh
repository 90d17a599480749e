#!/usr/bin/env bash
# Determinism checks; not part of scripts/test.sh.
#
# scripts/stress_test.sh [RUNS [BUSY [CTEST ARGS...]]]   (defaults: 3 runs, 2 busy processes)
#   Runs the Windows-side suite of this checkout RUNS times in a row, then once
#   more while BUSY processes keep the cores loaded, and reports each run's wall
#   time. Expects a build (scripts/build.sh windows). e.g. scripts/stress_test.sh 5 2 -R saving_e2e
#
# scripts/stress_test.sh --deep RUNS [BUSY]   (default: no busy processes)
#   Clones this checkout's HEAD afresh into a folder at least 150 characters
#   deep under /tmp (a new user's deep folder) and runs scripts/test.sh there
#   RUNS times, each while BUSY loops keep the cores loaded, reporting each
#   run's result and its Windows-suite time. The clone is kept for its logs.
#
# Any failing run fails the check.
set -euo pipefail
cd "$(dirname "$0")/.."

busy_pids=()
start_busy() {
  for _ in $(seq 1 "$1"); do
    nice -n0 sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}
stop_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy_pids=()
}
trap stop_busy EXIT

failed=0

if [ "${1:-}" = --deep ]; then
  runs=${2:?usage: $0 --deep RUNS [BUSY]}
  busy=${3:-0}
  source=$(pwd)
  # 150 characters or more before the checkout's own folder.
  padding=$(printf 'deep-folder-%.0s' $(seq 1 12))
  clone="/tmp/tarvello-stress/$padding/tarvello"
  rm -rf "/tmp/tarvello-stress"
  mkdir -p "${clone%/*}"
  git clone --quiet "$source" "$clone"
  echo "stress: cloned $(git -C "$clone" rev-parse --short HEAD) into $clone (${#clone} characters)"
  # A shared compiler cache keyed on paths relative to the checkout serves the clone too.
  [ -z "${CCACHE_BASEDIR:-}" ] || export CCACHE_BASEDIR="$clone"
  for i in $(seq 1 "$runs"); do
    log="/tmp/tarvello-stress/run-$i.log"
    start_busy "$busy"
    start=$(date +%s)
    set +e
    (cd "$clone" && bash scripts/test.sh) >"$log" 2>&1
    status=$?
    set -e
    end=$(date +%s)
    stop_busy
    echo "run $i ($busy busy loops): $( ((status == 0)) && echo passed || echo FAILED) in $((end - start)) s;" \
         "$(grep -E '^Windows suite:' "$log" | tail -n1 || echo 'Windows suite: did not run');" \
         "$(grep -E 'tests passed|tests failed' "$log" | tail -n1)"
    ((status == 0)) || { failed=1; grep -E '^ *[0-9]+ - .*\((Failed|Timeout|Not Run)' "$log" || true; }
  done
  [ "$failed" = 0 ] && echo "stress: every run passed" ||
    { echo "stress: a run failed (logs: /tmp/tarvello-stress/run-*.log)"; exit 1; }
  exit 0
fi

runs=${1:-3}
busy=${2:-2}
shift $(( $# > 2 ? 2 : $# ))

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
start_busy "$busy"
run_once "loaded-run" "$@"
stop_busy
[ "$failed" = 0 ] && echo "stress: every run passed" || { echo "stress: a run failed (logs: build/windows/stress-*.log)"; exit 1; }
