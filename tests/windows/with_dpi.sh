#!/usr/bin/env bash
# Runs the command with the test prefix's display at DPI dots per inch: Wine
# reads LogPixels when its server starts, so the server is restarted with the
# new value, and again with 96 afterwards, also when the command fails. The
# command sees the DPI in TARVELLO_TEST_DPI. Run inside testenv.sh; the tests
# share the prefix and run one at a time.
# usage: with_dpi.sh DPI COMMAND [ARGS...]
set -euo pipefail
dpi=$1
shift

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  # The server writes the registry out as it ends; the next program starts a
  # new one, which reads the value.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

trap 'set_dpi 96' EXIT
set_dpi "$dpi"
export TARVELLO_TEST_DPI=$dpi
"$@"
