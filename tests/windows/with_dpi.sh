#!/usr/bin/env bash
# Runs the command with the test environment's display at DPI dots per inch,
# for a command started straight inside testenv.sh (scripts/screenshots.sh);
# the test programs get theirs from run_test.sh --dpi. Wine reads LogPixels as
# its server starts, so the prefix's server is stopped, the value stored, and
# the earlier value stored back (the server stopped again) once the command has
# ended: the prepared prefix, which every test program copies, stays as it was.
# The command sees the DPI in TARVELLO_TEST_DPI.
# usage: with_dpi.sh DPI COMMAND [ARGS...]
set -euo pipefail
dpi=$1
shift
: "${WINEPREFIX:?run inside testenv.sh}"
source "$(dirname "$0")/../../scripts/testenv_parts.sh"

# The registry as the server wrote it out, kept to be put back.
stop_wine_server
cp -p "$WINEPREFIX/user.reg" "$WINEPREFIX/user.reg.before-dpi"
restore() {
  stop_wine_server
  mv "$WINEPREFIX/user.reg.before-dpi" "$WINEPREFIX/user.reg"
}
trap restore EXIT
store_dpi "$WINEPREFIX" "$dpi" || { echo "with_dpi: cannot store LogPixels $dpi in $WINEPREFIX" >&2; exit 1; }
export TARVELLO_TEST_DPI=$dpi
"$@"
