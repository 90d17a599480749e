# Sourced by testenv.sh and tests/windows/run_test.sh: the parts of a private
# Windows test environment under a folder DIR. Each part writes the process id
# of what it starts into DIR/NAME.pid, and stop_environment stops them by those
# ids (and only when the id still belongs to that program). What they start
# leaves descriptor 9 behind: testenv.sh holds its lock on it. Sockets live in
# short folders of their own under /tmp (make_short_dir), which stop_environment
# removes.

# A display: Xvfb picks a free display number itself and reports it; exports DISPLAY.
start_display() {
  local dir=$1
  mkdir -p "$dir/logs"
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" \
    </dev/null >"$dir/logs/xvfb.log" 2>&1 9>&- &
  echo $! >"$dir/xvfb.pid"
  # Stopped by its process id (stop_environment), not as a job of this shell.
  disown $!
  # Polling interval only: the loop ends once Xvfb reports its display, or after 10 s at most.
  for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || { echo "testenv: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
}

# The longest path a Unix socket can have: sun_path holds 108 bytes, the last
# one the terminating zero. A longer path is cut short, and a server started
# again after one was killed then fails to remove the cut socket it finds.
socket_path_limit=107

# Fails, naming the limit and the path, when PATH cannot serve as a Unix socket.
check_socket_path() {
  [ "${#1}" -le "$socket_path_limit" ] && return 0
  echo "testenv: the socket path $1 is ${#1} bytes, longer than the $socket_path_limit bytes a Unix socket's path holds" >&2
  return 1
}

# A short private folder of its own under /tmp for what holds sockets, whatever
# the depth of the build folder; printed, and listed in DIR/short-folders, so
# that stop_environment removes it.
make_short_dir() {
  local dir=$1 name=$2 short
  short=$(mktemp -d /tmp/tarvello-"$name".XXXXXX) || return 1
  echo "$short" >>"$dir/short-folders"
  echo "$short"
}

# A sound card: a PulseAudio server with the null sink "testsink" as default sink
# and its monitor as default source, so that what is played can be recorded.
# Exports XDG_RUNTIME_DIR, where its socket is: a fresh short folder each time,
# so that a server never finds what a killed one left.
start_sound() {
  local dir=$1
  mkdir -p "$dir/logs"
  XDG_RUNTIME_DIR=$(make_short_dir "$dir" runtime) || return 1
  export XDG_RUNTIME_DIR
  echo "$XDG_RUNTIME_DIR" >"$dir/runtime.dir"
  chmod 700 "$XDG_RUNTIME_DIR"
  check_socket_path "$XDG_RUNTIME_DIR/pulse/native" || return 1
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
    --load="module-null-sink sink_name=testsink" --load="module-native-protocol-unix" \
    --log-target=file:"$dir/logs/pulse.log" </dev/null >/dev/null 2>&1 9>&- &
  echo $! >"$dir/pulse.pid"
  disown $!
  # Polling interval only: the loop ends once the server answers, or after 10 s at most.
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || { echo "testenv: PulseAudio did not start (log: $dir/logs/pulse.log)" >&2; return 1; }
  pactl set-default-sink testsink
  pactl set-default-source testsink.monitor
  # An idle null sink renders two seconds ahead at a time, so a tone that starts
  # then reaches the sink's monitor (what the programs record) up to two seconds
  # late. A stream of silence keeps it rendering about a tenth of a second ahead
  # for as long as the server runs. (A shorter latency made each environment's
  # server take a tenth of a processor.)
  pacat --playback --device=testsink --latency-msec=250 --raw --format=s16le --rate=44100 --channels=2 \
    --client-name=silence </dev/zero >/dev/null 2>&1 9>&- &
  echo $! >"$dir/silence.pid"
  disown $!
}

# Whether DIR/NAME.pid names a running process of PROGRAM. (Bash's own reads:
# run before every test, and a process start costs more than all of it.)
part_runs() {
  local pid
  read -r pid 2>/dev/null <"$1/$2.pid" && pid_is "$pid" "$3"
}

# Whether PID is a running process of PROGRAM.
pid_is() {
  local comm
  [ -n "$1" ] && read -r comm 2>/dev/null <"/proc/$1/comm" && [ "$comm" = "$2" ]
}

# Ends the Wine server of WINEPREFIX with its programs, and waits until it has
# written the registry out.
stop_wine_server() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Stops the Wine server of DIR/wineprefix (and its programs), then the sound
# server and the display started under DIR, by their process ids. The sound
# server holds nothing worth a clean end and takes seconds to end on SIGTERM,
# so it is killed outright; the display ends on SIGTERM, removing its lock file.
stop_environment() {
  local dir=$1 part name program signal pid pids=()
  if [ -d "$dir/wineprefix" ]; then
    WINEPREFIX="$dir/wineprefix" wineserver -k >/dev/null 2>&1 || true
  fi
  for part in silence:pacat:TERM pulse:pulseaudio:KILL xvfb:Xvfb:TERM; do
    IFS=: read -r name program signal <<<"$part"
    # Read once: a program's own stop and the run's stop can overlap.
    if read -r pid 2>/dev/null <"$dir/$name.pid" && pid_is "$pid" "$program"; then
      kill "-$signal" "$pid" 2>/dev/null || true
      pids+=("$pid")
    fi
    rm -f "$dir/$name.pid"
  done
  for pid in "${pids[@]}"; do
    # Polling interval only: the loop ends once the process has gone, or after 3 s at most.
    for _ in $(seq 1 300); do gone "$pid" && break; sleep 0.01; done
    gone "$pid" || kill -9 "$pid" 2>/dev/null || true
  done
  remove_short_dirs "$dir"
}

# Removes the short folders made for DIR (make_short_dir), once what used them has ended.
remove_short_dirs() {
  local short
  if [ -f "$1/short-folders" ]; then
    while read -r short; do
      case "$short" in /tmp/tarvello-*) rm -rf "$short" ;; esac
    done <"$1/short-folders"
  fi
  rm -f "$1/short-folders" "$1/runtime.dir" "$1/paths.dir"
}

# Whether process PID has ended (a process that ended but is not yet reaped counts).
gone() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  [ -z "$stat" ] || [ "${stat%% *}" = Z ]
}

# Stores the display's DPI in the user registry file of PREFIX, where Wine reads
# it when its server starts; the prefix's Wine server must not be running (it
# would write its own copy back as it ends).
store_dpi() {
  local prefix=$1 dpi=$2
  local value
  value=$(printf 'dword:%08x' "$dpi")
  awk -v value="$value" '
    /^\[/ { desktop = index($0, "[Control Panel\\\\Desktop] ") == 1 }
    desktop && /^"LogPixels"=/ { next }
    { print }
    desktop && /^#time=/ { print "\"LogPixels\"=" value; stored = 1 }
    END { exit !stored }' "$prefix/user.reg" >"$prefix/user.reg.dpi" &&
    mv "$prefix/user.reg.dpi" "$prefix/user.reg"
}
