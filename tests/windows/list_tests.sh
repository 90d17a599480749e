#!/usr/bin/env bash
# Writes the GoogleTest list of each Windows test program next to it, as
# PROGRAM.tests, by asking the program itself under Wine (run inside testenv.sh).
# usage: list_tests.sh LIST_DIR EMULATOR PROGRAM...
set -uo pipefail
list_dir=$1
emulator=$2
shift 2
status=0
for program in "$@"; do
  out="$list_dir/$(basename "$program" .exe).tests"
  if "$emulator" "$program" --gtest_list_tests >"$out.new" 2>"$out.err"; then
    mv "$out.new" "$out"
  else
    echo "list_tests: $program --gtest_list_tests failed:" >&2
    cat "$out.err" >&2
    rm -f "$out.new" "$out"
    status=1
  fi
done
exit $status
