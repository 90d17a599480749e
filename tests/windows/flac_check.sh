#!/usr/bin/env bash
# Checks the FLAC files that the saving test leaves, with Debian's flac: each
# presetN.flac passes `flac -t`, carries an MD5 that is the MD5 of its decoded
# samples, and decodes to exactly the take's sound bytes that the test wrote
# beside it (presetN.take: WAVE's bytes, 8-bit samples unsigned).
# usage: flac_check.sh FOLDER COUNT
set -euo pipefail
folder=$1
count=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checked=0
failed=0
for take in "$folder"/preset*.take; do
  [ -e "$take" ] || continue
  file=${take%.take}.flac
  name=$(basename "$file")
  problem=""
  if [ ! -f "$file" ]; then
    problem="missing"
  elif ! flac -t -s "$file" 2>"$work/test.log"; then
    problem="flac -t: $(cat "$work/test.log")"
  else
    bits=$(metaflac --show-bps "$file")
    md5=$(metaflac --show-md5sum "$file")
    # The MD5 covers the samples as signed little-endian values of their width.
    flac -d -s -f --force-raw-format --endian=little --sign=signed -o "$work/signed.raw" "$file"
    sum=$(md5sum <"$work/signed.raw" | cut -d' ' -f1)
    # WAVE keeps 8-bit samples unsigned.
    sign=signed
    [ "$bits" = 8 ] && sign=unsigned
    flac -d -s -f --force-raw-format --endian=little --sign=$sign -o "$work/wave.raw" "$file"
    if [ "$md5" = 00000000000000000000000000000000 ]; then
      problem="no MD5 in the stream information"
    elif [ "$md5" != "$sum" ]; then
      problem="MD5 $md5, decoded samples $sum"
    elif ! cmp -s "$work/wave.raw" "$take"; then
      problem="decodes to other bytes than the take's ($(stat -c %s "$work/wave.raw") and $(stat -c %s "$take") bytes)"
    fi
  fi
  checked=$((checked + 1))
  if [ -n "$problem" ]; then
    failed=$((failed + 1))
    echo "$name: $problem"
  else
    echo "$name: passes flac -t, MD5 $md5, decodes to the take ($(stat -c %s "$take") bytes, $bits-bit)"
  fi
done
[ "$checked" = "$count" ] || { echo "$checked files checked, $count expected"; exit 1; }
[ "$failed" = 0 ]
