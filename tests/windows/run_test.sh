#!/usr/bin/env bash
# Runs one test of a Windows test program under Wine (inside testenv.sh), in the
# test environment NAME under $TARVELLO_TESTENV/environments/NAME: a Wine prefix
# copied from the prepared one (its program files hard-linked), a display
# (Xvfb), a sound server (PulseAudio with its null sink) and a Wine server kept
# running between tests. The environment's first test makes it; its later tests,
# of one program or of several, reuse it (CTest runs one test of an environment
# at a time: RESOURCE_LOCK NAME); testenv.sh stops it by process id when the run
# ends. So environments run side by side (ctest -j) without sharing a registry,
# a C: drive, a desktop or a sound card.
#
# Wine sometimes fails to start a program at all (it exits at once without the
# program having printed a line). That start is made again, up to three times;
# each restart prints a line in the test's output and adds one line to
# $TARVELLO_TESTENV/restarts, which scripts/test.sh counts.
#
# With --dpi N the environment's display runs at N dots per inch: Wine reads
# the value once, as its server starts, so it is stored in the copied prefix
# before the environment's first test starts that server.
#
# With --keep-desktop EXE, that program runs beside the environment's Wine
# server, so that Wine's desktop stays open between the environment's tests.
#
# With --prepare-in-background SLOT instead of a command, the environment is
# made in the background and this returns at once: CTest runs that first, for
# every environment the selected tests need (FIXTURES_SETUP, in the order of
# their COST), so environments are made while the first tests run, not inside
# each environment's first test. Two are made at a time, one in each of the
# making slots 0 and 1 (locks on descriptor 8; made all at once, they took the
# processors from the first tests and from each other). Whoever makes an
# environment holds its lock (NAME.lock, on descriptor 9), so a test waits for
# the making, and a test whose environment still waits for its slot makes it
# itself. Nothing started here keeps either descriptor open.
#
# usage: run_test.sh NAME [--keep-desktop EXE] [--dpi N] COMMAND [ARGS...]
#        run_test.sh NAME [--keep-desktop EXE] [--dpi N] --prepare-in-background SLOT
#   (COMMAND: the test's wrappers, Wine, the program)
set -uo pipefail
name=$1
shift
dpi=""
keeper=""
options=()
mode=test
slot=0
while [ $# -gt 0 ]; do
  case "$1" in
  --dpi) dpi=$2; options+=("$1" "$2"); shift 2 ;;
  --keep-desktop) keeper=$2; options+=("$1" "$2"); shift 2 ;;
  --prepare-in-background) mode=background; slot=$2; shift 2 ;;
  --prepare-only) mode=prepare; slot=$2; shift 2 ;;
  *) break ;;
  esac
done
main_env="${TARVELLO_TESTENV:?run inside testenv.sh}"
dir="$main_env/environments/$name"
parts="${0%/*}/../../scripts/testenv_parts.sh"
source "$parts"

# Whether the desktop keeper started for this environment still runs (a Wine
# process keeps the loader's name, so its command line tells it apart). What
# runs before every test uses bash's own reads: here a process start costs
# more than all the rest of it.
keeper_runs() {
  local pid argument arguments=()
  read -r pid 2>/dev/null <"$dir/keeper.pid" || return 1
  [ -n "$pid" ] && mapfile -d '' -t arguments 2>/dev/null <"/proc/$pid/cmdline" || return 1
  for argument in "${arguments[@]}"; do
    [ "$argument" != "$keeper" ] || return 0
  done
  return 1
}

prepare() {
  [ -d "$dir/logs" ] && [ -d "$dir/home" ] || mkdir -p "$dir/logs" "$dir/home"
  export HOME="$dir/home"
  # The prefix, copied again whenever the prepared one was made anew.
  if [ ! -f "$dir/wineprefix/.tarvello-ready" ] ||
     [ "$main_env/wineprefix/.tarvello-ready" -nt "$dir/wineprefix/.tarvello-ready" ]; then
    stop_environment "$dir"
    rm -rf "$dir/wineprefix"
    rm -rf "$dir/wineprefix.part"
    # The programs and libraries (most of its 700 MB) are shared as hard links:
    # nothing writes them after the prefix is made. Every other file (the
    # registry, ini files, ...) is a copy of its own.
    # (The others are unlinked and copied with one cp: a process start costs
    # more here than copying one of those files.)
    local others=(-type f ! -name '*.dll' ! -name '*.exe' ! -name '*.drv' ! -name '*.sys' ! -name '*.acm'
                  ! -name '*.ocx' ! -name '*.cpl' ! -name '*.tlb' ! -name '*.nls')
    cp -al "$main_env/wineprefix" "$dir/wineprefix.part" &&
      find "$dir/wineprefix.part" "${others[@]}" -delete &&
      (cd "$main_env/wineprefix" && find . "${others[@]}" -print0 |
        xargs -0 cp -p --parents -t "$dir/wineprefix.part") &&
      mv "$dir/wineprefix.part" "$dir/wineprefix" ||
      { echo "run_test: cannot copy the prepared Wine prefix" >&2; return 1; }
  fi
  export WINEPREFIX="$dir/wineprefix"
  # Kept inside the prefix: it goes when the prefix is copied anew.
  local stored_dpi="" display_number=""
  [ -z "$dpi" ] || read -r stored_dpi 2>/dev/null <"$WINEPREFIX/.tarvello-dpi" || true
  if [ -n "$dpi" ] && [ "$stored_dpi" != "$dpi" ]; then
    stop_wine_server
    store_dpi "$WINEPREFIX" "$dpi" || { echo "run_test: cannot store the DPI $dpi in $WINEPREFIX" >&2; return 1; }
    echo "$dpi" >"$WINEPREFIX/.tarvello-dpi"
  fi
  if part_runs "$dir" xvfb Xvfb && read -r display_number 2>/dev/null <"$dir/display" &&
     [ -n "$display_number" ]; then
    export DISPLAY=":$display_number"
  else
    # A new display: the old Wine server's desktop went with the old one.
    wineserver -k >/dev/null 2>&1 || true
    start_display "$dir" || return 1
  fi
  export XDG_RUNTIME_DIR="$dir/runtime"
  if ! part_runs "$dir" pulse pulseaudio; then
    start_sound "$dir" || return 1
  fi
  # While the keeper runs, so does the Wine server it is a program of.
  if [ -z "$keeper" ] || ! keeper_runs; then
    # Kept running until the environment stops, so each test starts on a warm
    # server (this fails, harmlessly, when it runs already).
    wineserver -p </dev/null >/dev/null 2>&1 8>&- 9>&- || true
    # Its output goes nowhere: it outlives the test, whose output CTest reads to the end.
    if [ -n "$keeper" ]; then
      setsid wine "$keeper" </dev/null >/dev/null 2>&1 8>&- 9>&- &
      echo $! >"$dir/keeper.pid"
      disown $!
    fi
  fi
}
# Makes what is missing of the environment, holding its lock; with "unused",
# only when no test has used the environment in this run (once one has, what
# is missing was stopped on purpose after its last test).
prepare_locked() {
  exec 9>"$dir.lock"
  # A bound only: the making takes seconds.
  flock -w 300 9 || { echo "run_test: the environment $name stayed locked for 300 s" >&2; return 1; }
  local status=0
  if [ "${1:-}" != unused ] || [ ! -e "$dir.used" ]; then
    prepare
    status=$?
  fi
  flock -u 9
  exec 9>&-
  return $status
}

[ -d "${dir%/*}" ] || mkdir -p "${dir%/*}"
case "$mode" in
background)
  # Its process group is ended by testenv.sh if the run ends first.
  setsid "$0" "$name" "${options[@]}" --prepare-only "$slot" </dev/null >"$dir.prepare.log" 2>&1 &
  echo $! >"$dir.prepare.pid"
  exit 0 ;;
prepare)
  # The making slot first, then the environment's lock.
  exec 8>"${dir%/*}/making-$slot.lock"
  flock 8 || exit 1
  prepare_locked unused
  status=$?
  flock -u 8
  exec 8>&-
  exit $status ;;
esac
: >"$dir.used"
# Once everything of the environment runs, nobody makes anything of it: the
# test only needs its settings (prepare then changes nothing).
if part_runs "$dir" xvfb Xvfb && part_runs "$dir" pulse pulseaudio && { [ -z "$keeper" ] || keeper_runs; }; then
  prepare || exit 1
else
  prepare_locked || exit 1
fi
# The wrappers keep their files (mounts, requests) in the test environment too.
export TARVELLO_TESTENV="$dir"
[ -z "$dpi" ] || export TARVELLO_TEST_DPI="$dpi"

# One test of an environment runs at a time (RESOURCE_LOCK): its output file is the environment's.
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

# The environment's last test stops it: an idle Wine server with its desktop
# and services, a display and a sound server still take the processors from
# the environments that run. The stop goes on after the test has ended (its
# Wine server takes most of a second to end); testenv.sh stops whatever is left
# when the run ends, also an environment whose tests did not all run
# (TARVELLO_ENVIRONMENT_TESTS, set by the test list, says how many it has).
if [ -n "${TARVELLO_ENVIRONMENT_TESTS:-}" ]; then
  echo "${*: -2}" >>"$dir/finished"
  mapfile -t finished <"$dir/finished"
  if [ "${#finished[@]}" -ge "$TARVELLO_ENVIRONMENT_TESTS" ]; then
    rm -f "$dir/finished"
    setsid bash -c 'source "$1"; stop_environment "$2"' stop "$parts" "$dir" \
      </dev/null >/dev/null 2>&1 &
  fi
fi
exit "$status"
