#!/usr/bin/env bash
# Builds the release packages from the sources: the Windows installer (NSIS),
# the Windows Installer package (MSI) and the portable zip with the program and
# a read-me, all carrying the project's version. Installs what the build needs
# first, like run.sh.
#
# Signing: with TARVELLO_SIGN_PFX (a PKCS#12 file with the code-signing
# certificate and its key) and TARVELLO_SIGN_PASSWORD (its password) in the
# environment, the program, the installer, its uninstaller and the MSI are
# signed with osslsigncode (SHA-256); TARVELLO_SIGN_TIMESTAMP may name a
# time-stamp server. Without a certificate everything is built unsigned, and
# this says so.
#
# usage: scripts/package.sh [BUILD_DIR]   (default build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
build=$(realpath -m "${1:-$root/build/package}")
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" -B "$build" >/dev/null
# The packages are made again each time, so that they are signed, or not, as
# this run's environment says.
rm -f "$build"/packages/Tarvello-*
cmake --build "$build" -j2 --target packages
ls -l "$build"/packages/*.exe "$build"/packages/*.msi "$build"/packages/*.zip
if [ -n "${TARVELLO_SIGN_PFX:-}" ]; then
  echo "Signed with the certificate in $TARVELLO_SIGN_PFX."
else
  echo "Not signed: no certificate given (TARVELLO_SIGN_PFX and TARVELLO_SIGN_PASSWORD)."
fi
