#!/usr/bin/env bash
# Signs one Windows file (program, installer, uninstaller or MSI) in place with
# an Authenticode signature over SHA-256, with the certificate and key in the
# PKCS#12 file TARVELLO_SIGN_PFX and its password TARVELLO_SIGN_PASSWORD.
# TARVELLO_SIGN_TIMESTAMP, when set, names a time-stamp server (RFC 3161), so
# that the signature stays valid after the certificate expires.
#
# usage: sign.sh FILE
set -euo pipefail
file=$1
pfx=${TARVELLO_SIGN_PFX:?"no certificate: TARVELLO_SIGN_PFX is not set"}
signed="$file.signed"
rm -f "$signed"
timestamp=()
[ -n "${TARVELLO_SIGN_TIMESTAMP:-}" ] && timestamp=(-ts "$TARVELLO_SIGN_TIMESTAMP")
# The password goes through a pipe, not the command line, which others can read.
osslsigncode sign -pkcs12 "$pfx" -readpass <(printf '%s' "${TARVELLO_SIGN_PASSWORD-}") -h sha256 \
  -n "Tarvello" -i "http://www.quenlow.example" "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null
mv -f "$signed" "$file"
