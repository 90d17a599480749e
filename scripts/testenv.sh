#!/usr/bin/env bash
# Runs a command inside a private Windows test environment under ENV_DIR:
#   a Wine prefix (made once, then reused) with Windows' own fonts, a virtual X
#   display (Xvfb), and a PulseAudio server whose null sink "testsink" is the
#   default sink and whose monitor is the default source. That prefix is also
#   the prepared one from which each test environment of the Windows test
#   programs gets a prefix of its own, with a display and a sound server of its
#   own (tests/windows/run_test.sh, under ENV_DIR/environments), so that those
#   environments run side by side. Sockets live in short private folders under
#   /tmp (testenv_parts.sh), whatever the depth of ENV_DIR.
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

# One run at a time in ENV_DIR: a second one (a build listing its tests while
# the tests run) would stop the first one's environments as it starts. The lock
# is this shell's own: nothing started here keeps descriptor 9 open.
exec 9>"$env_dir/testenv.lock"
if ! flock -n 9; then
  echo "testenv: waiting for the other run in $env_dir to end" >&2
  flock 9
fi

export HOME="$env_dir/home"
export WINEPREFIX="$env_dir/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or Gecko installers, and no desktop menu entries made for the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export TARVELLO_TESTENV="$env_dir"
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER
mkdir -p "$HOME" "$env_dir/logs"

source "$(dirname "$0")/testenv_parts.sh"

# Every environment started under ENV_DIR: this one, and the test environments
# of the programs (tests/windows/run_test.sh). CTest stops those after their
# last test (FIXTURES_CLEANUP), but not when the run itself is interrupted or
# killed: what such a run left is stopped here, as this starts and as it ends.
stop_all() {
  local dir stoppers=()
  # All at once: each waits for its Wine server to end its programs.
  # (Also the sound servers of single tests, host_side.sh, which a killed test left.)
  for dir in "$env_dir"/environments/*/ "$env_dir"/environments/*/host-side.*/; do
    [ -d "$dir" ] || continue
    stop_environment "${dir%/}" &
    stoppers+=($!)
  done
  [ ${#stoppers[@]} -eq 0 ] || wait "${stoppers[@]}"
  rm -rf "$env_dir"/environments/*/host-side.*/
  # Wine's server and its programs first, while the display still exists.
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 &
    local waiter=$!
    for _ in $(seq 1 50); do kill -0 "$waiter" 2>/dev/null || break; sleep 0.1; done
    kill "$waiter" 2>/dev/null || true
  fi
  stop_environment "$env_dir"
}
cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  stop_all
  exit "$status"
}
stop_all
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

start_display "$env_dir"
start_sound "$env_dir"

# Windows' own fonts, as Debian's fonts-wine ships them: Debian's Wine does not
# find them there, and without them captions lose their buttons' glyphs
# (Marlett) and dialogs their face (Tahoma). Copied into the prefix's Fonts
# folder, which Wine reads as its server starts, and registered as installed
# fonts, one registry file for all (a Wine start each would cost seconds).
install_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" reg="$env_dir/fonts.reg" file family style name
  local -A registered=()
  shopt -s nullglob
  local files=(/usr/share/wine/fonts/*.ttf)
  shopt -u nullglob
  [ ${#files[@]} -gt 0 ] || { echo "testenv: no fonts in /usr/share/wine/fonts (package fonts-wine)" >&2; return 1; }
  mkdir -p "$fonts"
  cp "${files[@]}" "$fonts/"
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n' >"$reg"
  for file in "${files[@]}"; do
    IFS='|' read -r family style < <(fc-scan --format '%{family[0]}|%{style[0]}\n' "$file" | head -n1)
    [ -n "$family" ] || continue
    name=$family
    case "$style" in Regular | Medium | Normal | "") ;; *) name="$family $style" ;; esac
    name="$name (TrueType)"
    # Two files of one face (the Japanese variants): the first is the registered one.
    [ -z "${registered[${name,,}]:-}" ] || continue
    registered[${name,,}]=1
    printf '"%s"="%s"\n' "$name" "${file##*/}" >>"$reg"
  done
  wine regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 9>&-
}

# The Wine prefix, made once (made again when it lacks what this version of the
# script puts in). Programs run inside a virtual desktop, which draws window
# frames and captions without a window manager.
prefix_version=fonts
if [ "$(cat "$WINEPREFIX/.tarvello-ready" 2>/dev/null)" != "$prefix_version" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >"$env_dir/logs/wineboot.log" 2>&1 9>&-
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 9>&-
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 9>&-
  wineserver -w
  install_fonts
  wineserver -w
  echo "$prefix_version" >"$WINEPREFIX/.tarvello-ready"
fi

"$@" 9>&- &
command_pid=$!
set +e
wait "$command_pid"
status=$?
set -e
exit "$status"
