#!/usr/bin/env bash
# Runs a command inside a private Windows test environment under ENV_DIR:
#   a Wine prefix (made once, then reused), a virtual X display (Xvfb),
#   and a PulseAudio server whose null sink "testsink" is the default sink and
#   whose monitor is the default source.
# Everything started here is stopped by process id when the command ends, also
# when it fails or is interrupted. The user's own prefix, display and sound
# server are never touched: HOME, WINEPREFIX, DISPLAY and XDG_RUNTIME_DIR all
# point into ENV_DIR.
#
# usage: testenv.sh ENV_DIR COMMAND [ARGS...]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 ENV_DIR COMMAND [ARGS...]" >&2
  exit 2
fi
mkdir -p "$1"
env_dir=$(cd "$1" && pwd)
shift

export HOME="$env_dir/home"
export WINEPREFIX="$env_dir/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_RUNTIME_DIR="$env_dir/runtime"
export TARVELLO_TESTENV="$env_dir"
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER
mkdir -p "$HOME" "$env_dir/logs"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

xvfb_pid=""
pulse_pid=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  # Wine's server and its programs first, while the display still exists.
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 &
    local waiter=$!
    for _ in $(seq 1 50); do kill -0 "$waiter" 2>/dev/null || break; sleep 0.1; done
    kill "$waiter" 2>/dev/null || true
  fi
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for pid in $pulse_pid $xvfb_pid; do
    for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A display: Xvfb picks a free display number itself and reports it.
display_file="$env_dir/display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
  >"$env_dir/logs/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "testenv: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"

# A sound card: a null sink whose monitor is what programs record.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
  --load="module-null-sink sink_name=testsink" --load="module-native-protocol-unix" \
  --log-target=file:"$env_dir/logs/pulse.log" >/dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "testenv: PulseAudio did not start" >&2; exit 1; }
pactl set-default-sink testsink
pactl set-default-source testsink.monitor

# The Wine prefix, made once. Programs run inside a virtual desktop, which draws
# window frames and captions without a window manager.
if [ ! -f "$WINEPREFIX/.tarvello-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >"$env_dir/logs/wineboot.log" 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tarvello-ready"
fi

"$@" &
command_pid=$!
set +e
wait "$command_pid"
status=$?
set -e
exit "$status"
