#!/usr/bin/env bash
# The signing step with a throwaway certificate: makes a self-signed code-signing
# certificate with openssl, makes the packages with it, and checks with
# osslsigncode that the program (also as the zip holds it), the installer, the
# uninstaller that the installer writes, and the MSI each carry a valid
# SHA-256 signature by that certificate. The certificate is given as the trusted
# root, so that a broken or missing signature fails, not the unknown root.
# The installer runs under Wine, in a prefix of this test's own, to write its uninstaller.
#
# usage: run_test.sh signing_test signing_test.sh WORK_DIR CMAKE MAKE_PACKAGES_SCRIPT PROGRAM ICON VERSION
#        FLAC_LICENSE FLAC_VERSION
set -euo pipefail
work=$1 cmake=$2 script=$3 program=$4 icon=$5 version=$6 flac_license=$7 flac_version=$8
: "${WINEPREFIX:?run through run_test.sh, inside the test environment (scripts/testenv.sh)}"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Tarvello test signing" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
openssl pkcs12 -export -inkey key.pem -in cert.pem -out cert.pfx -passout pass:throwaway

TARVELLO_SIGN_PFX="$work/cert.pfx" TARVELLO_SIGN_PASSWORD=throwaway \
  "$cmake" -DEXE="$program" -DICON="$icon" -DOUT="$work/out" -DPROJECT_VERSION="$version" \
  -DFLAC_LICENSE="$flac_license" -DFLAC_VERSION="$flac_version" \
  -DSOURCE="$(dirname "$script")" -DMAKENSIS=makensis -DWIXL=wixl -DZIP=zip -P "$script"

failures=0
# A valid signature by the throwaway certificate, over SHA-256.
verify() {
  local what=$1 file=$2 out
  if ! out=$(osslsigncode verify -CAfile cert.pem -in "$file" 2>&1); then
    echo "FAIL: $what: the signature does not verify ($file)"; echo "$out" | sed 's/^/  /'
    failures=$((failures + 1)); return
  fi
  if ! grep -q "Message digest algorithm *: SHA256" <<<"$out" || ! grep -q "CN=Tarvello test signing" <<<"$out"; then
    echo "FAIL: $what: not signed over SHA-256 by the test certificate"; echo "$out" | sed 's/^/  /'
    failures=$((failures + 1)); return
  fi
  echo "ok: $what is signed"
}
# What must not verify: shows that the check above can fail.
refuse() {
  local what=$1 file=$2
  if osslsigncode verify -CAfile cert.pem -in "$file" >/dev/null 2>&1; then
    echo "FAIL: $what verifies"; failures=$((failures + 1))
  else
    echo "ok: $what does not verify"
  fi
}

out=out
verify "the program" "$out/stage/Tarvello.exe"
unzip -p "$out/Tarvello-$version-portable.zip" "Tarvello-$version/Tarvello.exe" >zipped.exe
verify "the program in the zip" zipped.exe
verify "the installer" "$out/Tarvello-$version-setup.exe"
verify "the MSI" "$out/Tarvello-$version.msi"

# The uninstaller exists only once the installer has run.
target='C:\tarvello-signing-test'
wine "$out/Tarvello-$version-setup.exe" /S "/D=$target"
uninstaller="$WINEPREFIX/drive_c/tarvello-signing-test/Uninstall.exe"
if [ -f "$uninstaller" ]; then
  verify "the uninstaller" "$uninstaller"
else
  echo "FAIL: the installer wrote no uninstaller"; failures=$((failures + 1))
fi
wine "$target\\Uninstall.exe" /S "_?=$target" || true
rm -rf "$WINEPREFIX/drive_c/tarvello-signing-test"

refuse "the unsigned program as built" "$program"
cp "$out/stage/Tarvello.exe" tampered.exe
printf 'X' | dd of=tampered.exe bs=1 seek=4096 conv=notrunc status=none
refuse "a signed program changed after signing" tampered.exe

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all signatures verified"
