#!/usr/bin/env bash
# Runs a Windows-side test with the help it cannot give itself from inside Wine.
#   --tone HZ              a sine tone plays into the sound card while the test runs
#   --own-sound-server     the test gets a PulseAudio server of its own, which it may stop
#   --sound-module "MODULE ARGS"
#                          loads a PulseAudio module (e.g. a second null sink) into the
#                          test's sound server for the test (repeatable); one loaded into
#                          the environment's shared server is unloaded when the test ends
#   --no-sound-drivers     Wine's sound drivers are switched off for the test and its programs
#   --small-disk FILE KB   a small disk (tmpfs) under the prefix's drive C:, with room for
#                          FILE and KB more; the test finds it as C:\ path in TARVELLO_SMALL_DISK
#   --second-input HZ      a second sound card: a null sink described "Second" (Wine lists its
#                          monitor as a wave input) with a sine tone of its own; with
#                          --own-sound-server, so that the test's server alone has it
# The test asks for host-side actions by writing NAME.request into TARVELLO_HOST_REQUESTS
# (a Windows path): the first line is the action, the second its argument. The answer is
# NAME.done, holding the action's exit status. Actions:
#   kill FOLDER            kill -9 of the test environment's Tarvello.exe started from FOLDER
#   stop-sound-server      ends the test's own sound server
#   remove-second-input    takes the second sound card away
#   square SECONDS         plays a full-scale square wave (50 Hz) into the sound card on top of
#                          what plays there, for SECONDS; answered once it has been played
# Everything started or mounted here is stopped or unmounted when the test ends.
# usage: host_side.sh [OPTIONS] COMMAND [ARGS...]
set -euo pipefail
env_dir="${TARVELLO_TESTENV:?run inside testenv.sh}"
source "$(dirname "$0")/tone.sh"
source "$(dirname "$0")/small_disk.sh"
source "$(dirname "$0")/../../scripts/testenv_parts.sh"

tone=""
own_server=0
small_file=""
small_kb=0
modules=()
second_tone=""
while [ $# -gt 0 ]; do
  case "$1" in
  --tone) tone=$2; shift 2 ;;
  --own-sound-server) own_server=1; shift ;;
  --sound-module) modules+=("$2"); shift 2 ;;
  --no-sound-drivers)
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winepulse.drv,winealsa.drv,wineoss.drv=d"
    shift ;;
  --small-disk) small_file=$2; small_kb=$3; shift 3 ;;
  --second-input) second_tone=$2; shift 2 ;;
  *) break ;;
  esac
done

work=$(mktemp -d "$env_dir/host-side.XXXXXX")
# The test writes its requests there as Windows paths, which hold at most 260
# characters: a short folder of its own, whatever the depth of the build folder.
requests=$(make_short_dir "$work" requests)
loaded=()
tone_player=""
second_player=""
second_module=""
server=""
watcher=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  [ -n "$watcher" ] && { kill "$watcher" 2>/dev/null; wait "$watcher" 2>/dev/null; } || true
  [ -n "$tone_player" ] && { kill "$tone_player" 2>/dev/null; wait "$tone_player" 2>/dev/null; } || true
  for module in "${loaded[@]}"; do pactl unload-module "$module" 2>/dev/null || true; done
  remove_second_input || true
  [ "$own_server" = 0 ] || stop_environment "$work"
  remove_short_dirs "$work"
  unmount_small_disk
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ "$own_server" = 1 ]; then
  start_sound "$work" || exit 1
  read -r server <"$work/pulse.pid"
fi

for module in "${modules[@]}"; do
  # shellcheck disable=SC2086 # the module's name and its arguments, as pactl takes them
  index=$(pactl load-module $module) || { echo "host_side: PulseAudio did not load $module" >&2; exit 1; }
  [ "$own_server" = 1 ] || loaded+=("$index")
done

if [ -n "$tone" ]; then
  start_tone "$tone"
  export TARVELLO_TONE_HZ=$tone
fi

# The second sound card and its tone; taken away again by the test's request or at the end.
remove_second_input() {
  [ -n "$second_player" ] && { kill "$second_player" 2>/dev/null; wait "$second_player" 2>/dev/null; } || true
  second_player=""
  # Once only: the request is answered in a shell of its own, whose unloading
  # this one does not see.
  if [ -n "$second_module" ] && pactl list short modules | awk -v m="$second_module" '$1 == m { f = 1 } END { exit !f }'; then
    pactl unload-module "$second_module"
  fi
  second_module=""
}
if [ -n "$second_tone" ]; then
  [ "$own_server" = 1 ] || { echo "host_side: --second-input needs --own-sound-server" >&2; exit 2; }
  second_module=$(pactl load-module module-null-sink sink_name=second sink_properties=device.description=Second)
  first_player=$tone_player
  start_tone "$second_tone" 3600 second
  second_player=$tone_player
  tone_player=$first_player
fi

if [ -n "$small_file" ]; then
  bytes=$(stat -c %s "$small_file")
  kb=$(( (bytes + 1023) / 1024 + small_kb + 64 ))
  name="small-disk-$$"
  mount_small_disk "$name" "${kb}k"
  export TARVELLO_SMALL_DISK="C:\\$name"
fi

# Answers the test's requests, one at a time, in the order they come.
serve() {
  while :; do
    for request in "$requests"/*.request; do
      [ -e "$request" ] || continue
      local base=${request%.request} action argument status=0
      action=$(sed -n 1p "$request")
      argument=$(sed -n 2p "$request" | tr -d '\r')
      rm -f "$request"
      case "$action" in
      kill)
        status=1
        # Only a program of this test environment, started from the test's folder.
        for pid in $(pgrep -f -- "$argument.Tarvello\.exe" || true); do
          if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            kill -9 "$pid" && status=0
          fi
        done ;;
      stop-sound-server)
        status=1
        # Killed outright: it goes away at once, as a server that crashes does.
        if [ -n "$server" ] && kill -9 "$server"; then
          # Polling interval only: the loop ends once the server has gone, or after 5 s at most.
          for _ in $(seq 1 100); do gone "$server" && break; sleep 0.05; done
          gone "$server" && status=0
        fi ;;
      remove-second-input)
        remove_second_input && status=0 || status=1 ;;
      square)
        # Twice full scale, cut to it: flat at full scale for half of each period.
        # The sound server adds it to the tone and cuts the sum at full scale,
        # so the sum stays there only where the tone has the square's sign. A
        # square of the tone's own frequency keeps one phase to it, and in
        # opposite phase the sum never reaches full scale; at 50 Hz each flat
        # half (441 samples) holds several periods of any tone of ours, and so
        # long stretches of the same sign.
        sox -n -t raw -r 44100 -c 2 -e signed -b 16 - synth "$argument" square 50 vol 2 2>/dev/null |
          pacat --playback -d testsink --client-name="square-$$" --raw --format=s16le --rate=44100 \
            --channels=2 && status=0 || status=1 ;;
      *) status=2 ;;
      esac
      echo "$status" >"$base.done.part"
      mv "$base.done.part" "$base.done"
    done
    sleep 0.05 # polling interval only: between looks for the test's next request
  done
}
export TARVELLO_HOST_REQUESTS="Z:${requests//\//\\}"
serve &
watcher=$!
set +e
"$@"
status=$?
set -e
exit "$status"
