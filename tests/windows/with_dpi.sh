#!/usr/bin/env bash
# Runs the command with the test program's display at DPI dots per inch. Wine
# reads LogPixels when its server starts: when the program's prefix is not at
# that DPI yet, the value is stored and the prefix's Wine server is restarted
# (the next program starts a new one, which reads it). Each test program has a
# prefix and a Wine server of its own (run_test.sh), so the DPI stays for the
# program's later tests and no other program sees it; a prefix copied anew
# from the prepared one is set again. The command sees the DPI in TARVELLO_TEST_DPI.
# usage: with_dpi.sh DPI COMMAND [ARGS...]   (as run_test.sh's command)
set -euo pipefail
dpi=$1
shift
: "${WINEPREFIX:?run inside run_test.sh}"

# Kept inside the prefix: it goes when the prefix is copied anew.
marker="$WINEPREFIX/.tarvello-dpi"
if [ "$(cat "$marker" 2>/dev/null)" != "$dpi" ]; then
  rm -f "$marker"
  if ! wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1; then
    echo "with_dpi: cannot store LogPixels $dpi in $WINEPREFIX" >&2
    exit 1
  fi
  # The server writes the registry out as it ends.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  echo "$dpi" >"$marker"
fi
export TARVELLO_TEST_DPI=$dpi
exec "$@"
