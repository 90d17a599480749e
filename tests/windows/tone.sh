# Sourced by the test wrappers and the benchmarks: start_tone FREQUENCY [SECONDS [SINK]]
# plays a sine tone (for an hour unless told) into the test sound card's null
# sink (or SINK), sets tone_player to the player's process id, and returns once
# the sound server plays it (non-zero when it never does).
start_tone() {
  local frequency=$1 seconds=${2:-3600} sink=${3:-testsink}
  # Made as it plays (sox into pacat), not read from a file: a tone of its
  # length (longer than any test) as a file took seconds of processor time to
  # write, first to make and then to write out to disk. sox ends with the
  # player, when its next write finds the pipe closed.
  sox -n -t raw -r 44100 -c 2 -e signed -b 16 - synth "$seconds" sine "$frequency" vol 0.5 2>/dev/null |
    pacat --playback -d "$sink" --client-name="tone-$$-$sink" --raw --format=s16le --rate=44100 --channels=2 &
  tone_player=$!
  # Ready once the sink has this player's stream, running (not corked).
  for _ in $(seq 1 1000); do
    kill -0 "$tone_player" 2>/dev/null || { echo "tone: the player ended" >&2; return 1; }
    if pactl list sink-inputs 2>/dev/null | awk -v name="tone-$$-$sink" '
        /^Sink Input/ { corked = ""; mine = 0 }
        /Corked: no/ { corked = "no" }
        index($0, "application.name = \"" name "\"") { mine = 1 }
        mine && corked == "no" { found = 1 }
        END { exit !found }'; then
      return 0
    fi
    sleep 0.01 # polling interval only: the loop ends on the stream, or after 10 s at most
  done
  echo "tone: the tone did not start playing" >&2
  return 1
}
