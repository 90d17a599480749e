#!/usr/bin/env bash
# Runs every test: the portable code natively (with ASan and UBSan), the wave
# device's threads under ThreadSanitizer, then the Windows-side and end-to-end
# tests under Wine in private test environments, two tests at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build.sh native
ctest --preset native

scripts/build.sh tsan
ctest --preset tsan

scripts/build.sh windows
# The Windows-side tests run two at a time (the preset's jobs), in test
# environments of their own (tests/windows/run_test.sh). Wine's failed starts
# that run_test.sh made again are listed in the test environment's "restarts"
# file: their number ends the output.
rm -f build/windows/testenv/restarts
set +e
scripts/testenv.sh build/windows/testenv ctest --preset windows
status=$?
set -e
restarts=0
[ ! -f build/windows/testenv/restarts ] || restarts=$(wc -l <build/windows/testenv/restarts)
echo "Wine restarts: $restarts"
[ "$restarts" -eq 0 ] || sed 's/^/  restarted: /' build/windows/testenv/restarts
exit "$status"
