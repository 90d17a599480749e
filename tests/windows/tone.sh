# Sourced by the test wrappers: start_tone FREQUENCY plays a sine tone into the
# test sound card's null sink, sets tone_player to the player's process id, and
# returns once the sound server plays it (non-zero when it never does).
start_tone() {
  local frequency=$1
  # Made once for the whole run, by the first test that needs it.
  local folder="${TARVELLO_SHARED_FILES:-${TARVELLO_TESTENV:?run inside testenv.sh}}"
  local file="$folder/tone-$frequency.wav"
  if [ ! -f "$file" ]; then
    mkdir -p "$folder"
    # One maker at a time: the tests that start together would each spend two
    # processor seconds on the same 200 MB file.
    (
      flock 7
      [ -f "$file" ] ||
        { sox -n -r 44100 -c 2 "$file.$$.wav" synth 600 sine "$frequency" vol 0.5 && mv "$file.$$.wav" "$file"; }
    ) 7>"$folder/tone-$frequency.lock"
  fi
  paplay -d testsink --client-name="tone-$$" "$file" &
  tone_player=$!
  # Ready once the sink has this player's stream, running (not corked).
  for _ in $(seq 1 1000); do
    kill -0 "$tone_player" 2>/dev/null || { echo "tone: paplay ended" >&2; return 1; }
    if pactl list sink-inputs 2>/dev/null | awk -v name="tone-$$" '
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
