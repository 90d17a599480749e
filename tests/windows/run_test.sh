#!/usr/bin/env bash
# The Windows test environment NAME (inside testenv.sh), under
# $TARVELLO_TESTENV/environments/NAME: a Wine prefix copied from the prepared
# one (its program files hard-linked), a display (Xvfb), a sound server
# (PulseAudio with its null sink) and a Wine server kept running between tests.
# Environments run side by side (ctest -j) without sharing a registry, a C:
# drive, a desktop or a sound card. CTest drives them (tests/windows/CMakeLists.txt):
#   --start   makes the environment: the test NAME.environment, the setup of the
#             fixture environment.NAME, which CTest runs before the first
#             selected test that needs it;
#   --stop    stops it by process id and removes its short folders: the test
#             NAME.environment_stop, that fixture's cleanup, run after its last;
#   COMMAND   runs one test in it (the test's wrappers, Wine, the program); CTest
#             runs one test of an environment at a time (RESOURCE_LOCK NAME).
#
# With --dpi N the environment's display runs at N dots per inch: Wine reads
# the value once, as its server starts, so it is stored in the copied prefix
# before the server starts.
#
# With --keep-desktop EXE, that program runs beside the environment's Wine
# server, so that Wine's desktop stays open between the environment's tests.
#
# Wine sometimes fails to start a program at all (it exits at once without the
# program having printed a line). That start is made again, up to three times;
# each restart prints a line in the test's output and adds one line to
# $TARVELLO_TESTENV/restarts, which scripts/test.sh counts.
#
# With --test-area DIR, the tests find DIR (where they make their folders) by a
# short path, in TARVELLO_TEST_AREA.
#
# usage: run_test.sh NAME --start [--keep-desktop EXE] [--dpi N] [--test-area DIR]
#        run_test.sh NAME --stop
#        run_test.sh NAME COMMAND [ARGS...]
set -uo pipefail
name=$1
shift
main_env="${TARVELLO_TESTENV:?run inside testenv.sh}"
dir="$main_env/environments/$name"
source "${0%/*}/../../scripts/testenv_parts.sh"

# Copies the prepared prefix: the programs and libraries (most of its 700 MB)
# are shared as hard links, as nothing writes them after the prefix is made.
# Every other file (the registry, ini files, ...) is a copy of its own.
copy_prefix() {
  local others=(-type f ! -name '*.dll' ! -name '*.exe' ! -name '*.drv' ! -name '*.sys' ! -name '*.acm'
                ! -name '*.ocx' ! -name '*.cpl' ! -name '*.tlb' ! -name '*.nls' ! -name '*.ttf' ! -name '*.fon')
  rm -rf "$dir/wineprefix" "$dir/wineprefix.part"
  # (The others are unlinked and copied with one cp: a process start costs
  # more here than copying one of those files.)
  cp -al "$main_env/wineprefix" "$dir/wineprefix.part" &&
    find "$dir/wineprefix.part" "${others[@]}" -delete &&
    (cd "$main_env/wineprefix" && find . "${others[@]}" -print0 |
      xargs -0 cp -p --parents -t "$dir/wineprefix.part") &&
    mv "$dir/wineprefix.part" "$dir/wineprefix"
}

start() {
  local dpi="" keeper="" area="" short
  while [ $# -gt 0 ]; do
    case "$1" in
    --dpi) dpi=$2; shift 2 ;;
    --keep-desktop) keeper=$2; shift 2 ;;
    --test-area) area=$2; shift 2 ;;
    *) echo "run_test: unknown option $1" >&2; return 2 ;;
    esac
  done
  # What a run that was killed may have left.
  stop_environment "$dir"
  mkdir -p "$dir/logs" "$dir/home"
  export HOME="$dir/home"
  export WINEPREFIX="$dir/wineprefix"
  # The prefix is copied again whenever the prepared one was made anew.
  if [ ! -f "$WINEPREFIX/.tarvello-ready" ] ||
     [ "$main_env/wineprefix/.tarvello-ready" -nt "$WINEPREFIX/.tarvello-ready" ]; then
    copy_prefix || { echo "run_test: cannot copy the prepared Wine prefix into $WINEPREFIX" >&2; return 1; }
  fi
  rm -f "$dir/dpi"
  if [ -n "$dpi" ]; then
    echo "$dpi" >"$dir/dpi"
    store_dpi "$WINEPREFIX" "$dpi" || { echo "run_test: cannot store the DPI $dpi in $WINEPREFIX" >&2; return 1; }
  fi
  # Short ways to the test area and to this folder: the tests name files there
  # by Windows paths, which hold at most 260 characters, whatever the depth of
  # the checkout.
  short=$(make_short_dir "$dir" paths) || return 1
  ln -s "$dir" "$short/env"
  [ -z "$area" ] || { mkdir -p "$area" && ln -s "$area" "$short/area"; }
  echo "$short" >"$dir/paths.dir"
  start_display "$dir" || return 1
  start_sound "$dir" || return 1
  # Kept running until the environment stops, so each test starts on a warm server.
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  if [ -n "$keeper" ]; then
    # Its output goes nowhere: it outlives this test, whose output CTest reads to the end.
    setsid wine "$keeper" </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$dir/keeper.pid"
    disown $!
  fi
}

# The settings of the running environment, for a test.
enter() {
  local display_number="" runtime=""
  read -r display_number 2>/dev/null <"$dir/display" || true
  read -r runtime 2>/dev/null <"$dir/runtime.dir" || true
  if [ -z "$display_number" ] || [ -z "$runtime" ] || ! part_runs "$dir" xvfb Xvfb ||
     ! part_runs "$dir" pulse pulseaudio; then
    echo "run_test: the test environment $name does not run (its setup, $name.environment, failed or did not run)" >&2
    return 1
  fi
  export HOME="$dir/home" WINEPREFIX="$dir/wineprefix" DISPLAY=":$display_number" XDG_RUNTIME_DIR="$runtime"
  # The wrappers keep their files (mounts, requests) in the test environment too.
  local short=""
  read -r short 2>/dev/null <"$dir/paths.dir" || true
  export TARVELLO_TESTENV="${short:-$dir}${short:+/env}"
  [ ! -e "$short/area" ] || export TARVELLO_TEST_AREA="$short/area"
  local dpi=""
  read -r dpi 2>/dev/null <"$dir/dpi" || true
  [ -z "$dpi" ] || export TARVELLO_TEST_DPI=$dpi
}

case "${1:-}" in
--start)
  shift
  start "$@"
  exit ;;
--stop)
  stop_environment "$dir"
  exit ;;
esac

enter || exit 1
out="$dir/output"
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  "$@" >"$out" 2>&1
  status=$?
  cat "$out"
  if [ "$status" -eq 0 ] || [ -s "$out" ]; then
    break
  fi
  if [ "$attempt" -lt 3 ]; then
    echo "run_test: RESTART: Wine did not start $name (attempt $attempt, exit $status, no output); starting it again"
    echo "$name ${*: -1}" >>"$main_env/restarts"
  else
    echo "run_test: Wine did not start $name in three attempts (exit $status, no output)"
  fi
done
exit "$status"
