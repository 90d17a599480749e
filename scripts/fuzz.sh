#!/usr/bin/env bash
# Fuzzes the parsers of what another user of the machine can write (the
# targets in tests/fuzz), each for SECONDS (60 unless given), two at a time,
# and prints each target's executions and coverage. Seeds and regression
# inputs are read from tests/fuzz/corpus/TARGET; what a run adds to them is
# kept in build/fuzz/corpus/TARGET for the next run. A crash, a leak or a broken
# rule fails the run; its input is written to build/fuzz/findings/.
# usage: scripts/fuzz.sh [-j JOBS] [SECONDS] [TARGET...]   (TARGET: wave_header, ...)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=2
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wave_header install_marker unfinished_saves settings_text)

scripts/build.sh fuzz >/dev/null
mkdir -p build/fuzz/findings build/fuzz/logs

# One target's run: its log in build/fuzz/logs/TARGET.log.
fuzz_one() {
  local target=$1
  mkdir -p "build/fuzz/corpus/$target"
  build/fuzz/tests/fuzz/"${target}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$target-" "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
    >"build/fuzz/logs/$target.log" 2>&1
}

# Executions, then the last coverage figures libFuzzer printed.
summary() {
  local log=build/fuzz/logs/$1.log
  local runs cov ft
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  printf '%-18s %10s executions in %ss, coverage cov %s ft %s, corpus %s inputs\n' "$1" "${runs:-?}" \
    "$seconds" "${cov:-?}" "${ft:-?}" "$(find "build/fuzz/corpus/$1" "tests/fuzz/corpus/$1" -type f | wc -l)"
}

declare -A running=()
failed=()
# Reports a finished run: its process id and exit status.
finish_one() {
  local target=${running[$1]}
  unset "running[$1]"
  if [ "$2" -eq 0 ]; then
    summary "$target"
  else
    failed+=("$target")
    echo "$target: FAILED (log: build/fuzz/logs/$target.log)"
    grep -E 'Broken rule|ERROR: |SUMMARY: |Test unit written' "build/fuzz/logs/$target.log" | sed 's/^/  /' || true
  fi
}

for target in "${targets[@]}"; do
  [ -x "build/fuzz/tests/fuzz/${target}_fuzz" ] || { echo "no fuzz target $target" >&2; exit 2; }
  while [ ${#running[@]} -ge "$jobs" ]; do
    status=0
    wait -n -p done_pid "${!running[@]}" || status=$?
    finish_one "$done_pid" "$status"
  done
  fuzz_one "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do
  status=0
  wait -n -p done_pid "${!running[@]}" || status=$?
  finish_one "$done_pid" "$status"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing failed: ${failed[*]}"
  exit 1
fi
