#!/usr/bin/env bash
# Runs one test program under Wine. Wine sometimes fails to start a program at
# all (it exits at once without the program having printed a line, seen while
# the previous program's Wine server shuts down); that start is made again, up
# to three times. A program that started reports its own result.
# usage: run_test.sh EMULATOR PROGRAM [ARGS...]
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  "$@" >"$out" 2>&1
  status=$?
  cat "$out"
  if [ "$status" -eq 0 ] || [ -s "$out" ]; then
    exit "$status"
  fi
  echo "run_test: Wine did not start the program (attempt $attempt, exit $status, no output)" >&2
done
exit "$status"
