#!/usr/bin/env bash
# Plays a sine tone into the test sound card's null sink for as long as the
# command runs; the command sees the frequency in TARVELLO_TONE_HZ. The command
# starts once the sound server plays the tone.
# usage: with_tone.sh FREQUENCY COMMAND [ARGS...]
set -euo pipefail
frequency=$1
shift
source "$(dirname "$0")/tone.sh"
tone_player=""
trap '[ -z "$tone_player" ] || { kill $tone_player 2>/dev/null; wait $tone_player 2>/dev/null; } || true' EXIT
start_tone "$frequency"
export TARVELLO_TONE_HZ=$frequency
"$@"
