#!/usr/bin/env bash
# Runs every test: the portable code natively (with ASan and UBSan), the wave
# device's threads under ThreadSanitizer, short fuzz runs of the parsers, the
# static analyzers, then the Windows-side and end-to-end tests under Wine in
# private test environments, three tests at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build.sh native
ctest --preset native

scripts/build.sh tsan
ctest --preset tsan

# The parsers of files another user can write, each fuzzed for 10 s, two at a
# time (scripts/fuzz.sh runs them longer).
fuzz_start=$(date +%s)
scripts/fuzz.sh 10
echo "Fuzzing: $(($(date +%s) - fuzz_start)) s"

scripts/build.sh windows
# clang-tidy and cppcheck on all of src, as the builds compile it.
analyze_start=$(date +%s)
scripts/analyze.py
echo "Static analysis: $(($(date +%s) - analyze_start)) s"
# The Windows-side tests run three at a time, and a test that only waits for
# recorded time beside them (process slots: tests/windows/CMakeLists.txt), in test
# environments of their own that CTest makes and stops as fixtures
# (tests/windows/run_test.sh). Wine's failed starts that run_test.sh made again
# are listed in the test environment's "restarts" file: their number, and the
# suite's time, end the output.
rm -f build/windows/testenv/restarts
windows_start=$(date +%s)
set +e
scripts/testenv.sh build/windows/testenv ctest --preset windows
status=$?
set -e
echo "Windows suite: $(($(date +%s) - windows_start)) s"
restarts=0
[ ! -f build/windows/testenv/restarts ] || restarts=$(wc -l <build/windows/testenv/restarts)
echo "Wine restarts: $restarts"
[ "$restarts" -eq 0 ] || sed 's/^/  restarted: /' build/windows/testenv/restarts
exit "$status"
