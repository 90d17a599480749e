#!/usr/bin/env bash
# Plays a sine tone into the test sound card's null sink for as long as the
# command runs; the command sees the frequency in TARVELLO_TONE_HZ. The command
# starts once the sound server plays the tone.
# usage: with_tone.sh FREQUENCY COMMAND [ARGS...]
set -euo pipefail
frequency=$1
shift
tone="${TARVELLO_TESTENV:?run inside testenv.sh}/tone-$frequency.wav"
[ -f "$tone" ] || sox -n -r 44100 -c 2 "$tone" synth 600 sine "$frequency" vol 0.5
paplay -d testsink --client-name="tone-$$" "$tone" &
player=$!
trap 'kill $player 2>/dev/null || true; wait $player 2>/dev/null || true' EXIT
# Ready once the sink has this player's stream, running (not corked).
ready=""
for _ in $(seq 1 1000); do
  kill -0 "$player" 2>/dev/null || { echo "with_tone: paplay ended" >&2; exit 1; }
  if pactl list sink-inputs 2>/dev/null | awk -v name="tone-$$" '
      /^Sink Input/ { corked = ""; mine = 0 }
      /Corked: no/ { corked = "no" }
      index($0, "application.name = \"" name "\"") { mine = 1 }
      mine && corked == "no" { found = 1 }
      END { exit !found }'; then
    ready=1
    break
  fi
  sleep 0.01 # polling interval only: the loop ends on the stream, or after 10 s at most
done
[ -n "$ready" ] || { echo "with_tone: the tone did not start playing" >&2; exit 1; }
export TARVELLO_TONE_HZ=$frequency
"$@"
