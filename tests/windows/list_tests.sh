#!/usr/bin/env bash
# Writes the GoogleTest list of each Windows test program next to it, as
# PROGRAM.tests, by asking the program itself under Wine (run inside testenv.sh).
# The programs are asked all at once: each spends most of its time starting
# under Wine, and the build (or CTest) waits for all of the lists.
# usage: list_tests.sh LIST_DIR EMULATOR PROGRAM...
set -uo pipefail
list_dir=$1
emulator=$2
shift 2

list_one() {
  local program=$1
  local out
  out="$list_dir/$(basename "$program" .exe).tests"
  if "$emulator" "$program" --gtest_list_tests >"$out.new" 2>"$out.err"; then
    mv "$out.new" "$out"
  else
    echo "list_tests: $program --gtest_list_tests failed:" >&2
    cat "$out.err" >&2
    rm -f "$out.new" "$out"
    return 1
  fi
}

listers=()
for program in "$@"; do
  list_one "$program" &
  listers+=($!)
done
status=0
for lister in "${listers[@]}"; do
  wait "$lister" || status=1
done
exit $status
