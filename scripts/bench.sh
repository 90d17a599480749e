#!/usr/bin/env bash
# What Tarvello costs against floors of our own, each pair measured in turns in
# one run, under Wine in the private test environment (scripts/testenv.sh):
#   start-up   process creation to visible main window, against a bare program
#              that opens a 299 x 206 window (bare_window.exe)
#   recording  CPU time of the Linux process while recording at preset 0,
#              against a bare waveIn loop with the same buffers and format
#              writing to a file (bare_capture.exe)
#   meter      the same with the input level meter on (Record/Meter = 1)
#   save       Save pressed to "File saved" for a take at preset 2, against a
#              CopyFileW of the same bytes
#   FLAC       "Save as FLAC..." of a take at the top preset (48000 Hz stereo
#              16-bit, left as an earlier run's take): a 10-minute tone, from OK
#              in the save dialog to the result dialog, against its length (goal
#              100x real time), with the window's longest message round trip
#              meanwhile (goal under 100 ms); and the FLAC file's size against
#              the WAVE file's for that tone and for speech made by espeak-ng
#   program    the size of Tarvello.exe as built, against the same file without
#              debug sections and the 640 KiB limit
# It prints minimum, median and maximum of each and the ratio of the medians,
# with the start-up steps and the recording's threads, and writes it all to
# build/bench/bench-<time>.txt (and build/bench/latest.txt). Not a test.
#
# usage: scripts/bench.sh [--runs N] [--record-seconds S] [--save-minutes M]
#                         [--save-takes T] [--flac-only] [BUILD_DIR]
# Defaults: 6 runs, 30 s recordings, one 10-minute take (the whole run takes
# about 26 minutes; --save-minutes 1 --save-takes 3 for a quicker look).
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  # Inside the test environment: every measurement, raw lines to stdout.
  shift
  bin=$1 runs=$2 seconds=$3 minutes=$4 takes=$5 sounds=$6 flac_only=$7
  echo "NOTE load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  # Windows paths of the sounds to save as FLAC, as Wine's drive Z: shows them.
  wine "$bin/flac_bench.exe" "tone=Z:${sounds//\//\\}/tone.wav" "speech=Z:${sounds//\//\\}/speech.wav"
  if [ "$flac_only" = 1 ]; then
    echo "NOTE load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit
  fi
  wine "$bin/bench_runner.exe" startup "$runs"
  "$(dirname "$0")/../tests/windows/with_tone.sh" 440 wine "$bin/bench_runner.exe" recording "$runs" "$seconds"
  "$(dirname "$0")/../tests/windows/with_tone.sh" 440 wine "$bin/bench_runner.exe" meter "$runs" "$seconds"
  # A tone longer than every take.
  source "$(dirname "$0")/../tests/windows/tone.sh"
  tone_player=""
  trap '[ -z "$tone_player" ] || kill "$tone_player" 2>/dev/null || true' EXIT
  start_tone 440 $((takes * (minutes + 2) * 60))
  wine "$bin/save_bench.exe" "$minutes" "$takes"
  echo "NOTE load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit
fi

runs=6 seconds=30 minutes=10 takes=1 build="" flac_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --flac-only) flac_only=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    --record-seconds) seconds=$2; shift 2 ;;
    --save-minutes) minutes=$2; shift 2 ;;
    --save-takes) takes=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${build:-$root/build/windows}")

[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target Tarvello bench_runner save_bench flac_bench bare_window bare_capture \
  bare_save_dialog >/dev/null

out="$root/build/bench"
mkdir -p "$out"
stamp=$(date -u +%Y%m%dT%H%M%SZ)
raw="$out/raw-$stamp.txt"
results="$out/bench-$stamp.txt"
exe="$build/bin/Tarvello.exe"
cp "$exe" "$out/Tarvello-nodebug.exe"
x86_64-w64-mingw32-objcopy --strip-debug "$out/Tarvello-nodebug.exe"
# The sounds saved as FLAC, at the top preset: ten minutes of a 440 Hz tone,
# and speech made by espeak-ng.
sounds="$out/sounds"
mkdir -p "$sounds"
sox -q -n -r 48000 -c 2 -b 16 -e signed-integer "$sounds/tone.wav" synth 600 sine 440 vol 0.5
espeak-ng -w "$sounds/speech-22050.wav" "Tarvello records whatever the sound card's input delivers into a \
wave file, plays the take back and saves it under a name of the user's choice. Ten quality presets fix \
the rate, the sample width and the channels; a maximum record time stops a recording by itself."
sox -q "$sounds/speech-22050.wav" -r 48000 -c 2 -b 16 -e signed-integer "$sounds/speech.wav"
set +e
"$root/scripts/testenv.sh" "$build/testenv" "$root/scripts/bench.sh" --inside "$build/tests/windows" \
  "$runs" "$seconds" "$minutes" "$takes" "$sounds" "$flac_only" | tr -d '\r' | tee "$raw" | grep -E '^(FAILED|NOTE)' >&2
status=${PIPESTATUS[0]}
set -e

python3 - "$raw" "$exe" "$out/Tarvello-nodebug.exe" >"$results" <<'PY'
import os, statistics, sys, collections
raw, exe, nodebug = sys.argv[1:4]
samples = collections.defaultdict(list)
steps = collections.OrderedDict()
notes = []
for line in open(raw):
    parts = line.split()
    if parts[:1] == ["SAMPLE"]:
        samples[(parts[1], parts[2])].append(float(parts[3]))
    elif parts[:2] == ["STEP", "startup"]:
        steps.setdefault(parts[2], []).append(float(parts[3]))
    elif parts[:1] in (["NOTE"], ["FAILED"]):
        notes.append(line.rstrip())

flac = [("flac-tone", "FLAC save of a 10-minute tone"), ("flac-speech", "FLAC save of speech")]
rows = [("startup", "start to visible main window", "s", 1.5),
        ("recording", "CPU while recording (preset 0)", "s", 1.1),
        ("meter", "CPU while recording, meter on", "s", 1.05),
        ("save", "save of a take at preset 2", "s", 1.3)]
print("Tarvello benchmark")
print(f"{'what':32} {'':9} {'runs':>4} {'min':>8} {'median':>8} {'max':>8}  {'ratio':>6}  goal")
for key, title, unit, goal in rows:
    mine, floor = samples.get((key, "tarvello"), []), samples.get((key, "floor"), [])
    if not mine or not floor:
        print(f"{title:32} no measurements")
        continue
    ratio = statistics.median(mine) / statistics.median(floor)
    for who, values in (("Tarvello", mine), ("floor", floor)):
        shown = ratio if who == "Tarvello" else None
        print(f"{title if who == 'Tarvello' else '':32} {who:9} {len(values):4d} {min(values):8.3f} "
              f"{statistics.median(values):8.3f} {max(values):8.3f}  "
              + (f"{ratio:5.2f}x  <= {goal}x {'met' if ratio <= goal else 'NOT met'}" if shown else ""))
for key, title in flac:
    speed, trip, ratio = (samples.get((key, what), [None])[0] for what in ("speed", "roundtrip", "ratio"))
    if speed is None:
        print(f"{title:32} no measurements")
        continue
    print(f"{title:32} {'Tarvello':9} {speed:8.0f}x real time"
          + (f"  >= 100x {'met' if speed >= 100 else 'NOT met'}" if key == "flac-tone" else ""))
    print(f"{'':32} {'window':9} {trip:8.1f} ms longest round trip  < 100 ms {'met' if trip < 100 else 'NOT met'}")
    print(f"{'':32} {'size':9} {ratio:8.3f} of the WAVE file")
size, bare = os.path.getsize(exe), os.path.getsize(nodebug)
limit = 640 * 1024
print(f"{'program file':32} {'Tarvello':9} {'':4} {size:>26,d} bytes  {size / bare:5.2f}x  "
      f"<= {limit:,d} bytes {'met' if size <= limit else 'NOT met'}")
print(f"{'':32} {'no debug':9} {'':4} {bare:>26,d} bytes")

if steps:
    print("\nstart-up steps of Tarvello as seen from outside (median over runs, ms, each since the one before;")
    print("the first: process creation to its first window)")
    for name, values in steps.items():
        print(f"  {name:34} {statistics.median(values):8.1f}")
print()
for note in notes:
    print(note)
PY
{ echo; echo "run at $stamp, $(git -C "$root" rev-parse --short HEAD), $(nproc) cores"; } >>"$results"
cp "$results" "$out/latest.txt"
cat "$results"
exit "$status"
