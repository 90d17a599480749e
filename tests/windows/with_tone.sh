#!/usr/bin/env bash
# Plays a sine tone into the test sound card's null sink for as long as the
# command runs; the command sees the frequency in TARVELLO_TONE_HZ.
# usage: with_tone.sh FREQUENCY COMMAND [ARGS...]
set -euo pipefail
frequency=$1
shift
tone="${TARVELLO_TESTENV:?run inside testenv.sh}/tone-$frequency.wav"
[ -f "$tone" ] || sox -n -r 44100 -c 2 "$tone" synth 600 sine "$frequency" vol 0.5
paplay -d testsink "$tone" &
player=$!
trap 'kill $player 2>/dev/null || true; wait $player 2>/dev/null || true' EXIT
sleep 0.5
export TARVELLO_TONE_HZ=$frequency
"$@"
