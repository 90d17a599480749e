#!/usr/bin/env bash
# Runs every test: the portable code natively (with ASan and UBSan), the wave
# device's threads under ThreadSanitizer, then the Windows-side and end-to-end
# tests under Wine in a private test environment.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/build.sh native
ctest --preset native

scripts/build.sh tsan
ctest --preset tsan

scripts/build.sh windows
scripts/testenv.sh build/windows/testenv ctest --preset windows
