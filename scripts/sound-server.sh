#!/usr/bin/env bash
# Starts or stops a private sound server in a folder of its own, whose default sink is a null sink,
# karvel_null: PulseAudio, or PipeWire with WirePlumber and pipewire-pulse as a Debian 12 desktop
# runs them. Both answer libpulse clients (SDL2's audio, pactl, parecord) and ALSA's pulse plugin
# at <folder>/pulse/native. Nothing of the machine's own audio is touched: the servers see no
# hardware, no user settings and no session bus but a private one.
#
#   scripts/sound-server.sh start pulseaudio|pipewire <folder>
#       starts the server and returns once it answers (at most 10 s), its null sink the default;
#       <folder> is made if missing; the processes are listed in <folder>/pids ("name pid")
#   scripts/sound-server.sh stop <folder>
#       stops what start started, also when it is stopped (SIGSTOP), and waits at most 5 s for each
#   scripts/sound-server.sh env <folder>
#       prints the environment a client needs, as `export NAME=value` lines
#
# KARVEL_SERVER_REALTIME=1 runs PulseAudio as a desktop runs it, with real-time scheduling for its
# threads (where the system allows it); the tests leave it off, so a server that hangs or spins
# never takes a core from the test that watches it.
#
# A start into a folder whose server was stopped brings the server back at the same address,
# as a desktop's server restarted by its user.
set -euo pipefail

sink=karvel_null
startup_deadline_s=10

usage() {
  echo "usage: $0 start pulseaudio|pipewire <folder> | stop <folder> | env <folder>" >&2
  exit 2
}

# The variables every client of the server in folder $1 needs.
client_environment() {
  local folder=$1
  cat <<EOF
export XDG_RUNTIME_DIR='$folder'
export PULSE_RUNTIME_PATH='$folder/pulse'
export PULSE_STATE_PATH='$folder/state'
export PULSE_COOKIE='$folder/cookie'
export PULSE_SERVER='unix:$folder/pulse/native'
export PIPEWIRE_RUNTIME_DIR='$folder'
export KARVEL_PULSE_SINK='$sink'
EOF
}

log() { echo "sound-server: $*" >&2; }

# shellcheck source=scripts/stop-process.sh
source "$(dirname "${BASH_SOURCE[0]}")/stop-process.sh"

# Polls a command every 50 ms until it succeeds or the deadline (seconds since start) passes.
wait_until() {
  local deadline=$1
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Starts a server process detached from the caller's terminal and pipes, and records it.
spawn() {
  local name=$1
  shift
  setsid "$@" </dev/null >>"$folder/$name.log" 2>&1 &
  echo "$name $!" >>"$folder/pids"
}

all_alive() {
  local name pid
  while read -r name pid; do
    process_alive "$pid" || { log "$name ended:"; tail -n 5 "$folder/$name.log" >&2; return 1; }
  done <"$folder/pids"
}

answers() { pactl info >/dev/null 2>&1; }
answers_as() { pactl info 2>/dev/null | grep -q "^Server Name: $1"; }
has_sink() { pactl list short sinks 2>/dev/null | grep -q "[[:space:]]$sink[[:space:]]"; }

start_pulseaudio() {
  local priority="--realtime=no --high-priority=no"
  [ "${KARVEL_SERVER_REALTIME:-0}" = 1 ] && priority="--realtime=yes --high-priority=yes"
  # -n: no default.pa, so nothing but these two modules (no hardware, no D-Bus, no X11).
  spawn pulseaudio pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --system=no $priority --log-level=error \
    --load="module-native-protocol-unix socket=$folder/pulse/native auth-anonymous=1 auth-cookie=$folder/cookie" \
    --load="module-null-sink sink_name=$sink rate=48000 channels=2 sink_properties=device.description=Karvel_null_output"
  local deadline=$((SECONDS + startup_deadline_s))
  until answers; do
    all_alive || return 1
    [ $SECONDS -ge $deadline ] && { log "PulseAudio did not answer within ${startup_deadline_s} s"; return 1; }
    sleep 0.05
  done
}

start_pipewire() {
  local deadline=$((SECONDS + startup_deadline_s))
  # Settings of our own: WirePlumber looks at no sound card, camera or Bluetooth device, and
  # keeps what it remembers (the default sink) in the folder.
  export XDG_CONFIG_HOME=$folder/config XDG_STATE_HOME=$folder/state
  mkdir -p "$XDG_CONFIG_HOME/wireplumber/main.lua.d" "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
  printf '%s\n' 'alsa_monitor.enabled = false' 'v4l2_monitor.enabled = false' \
    'libcamera_monitor.enabled = false' >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/51-karvel-private.lua"
  echo 'bluez_monitor.enabled = false' >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/51-karvel-private.lua"
  # WirePlumber ends without a session bus; a private one keeps it off the desktop's.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/bus"
  rm -f "$folder/bus"
  spawn dbus-daemon dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
  wait_until $deadline test -S "$folder/bus" || { log "dbus-daemon did not start"; return 1; }
  rm -f "$folder/pipewire-0" "$folder/pipewire-0.lock"
  spawn pipewire pipewire
  wait_until $deadline test -S "$folder/pipewire-0" || { all_alive; log "PipeWire did not start"; return 1; }
  spawn wireplumber wireplumber
  spawn pipewire-pulse pipewire-pulse
  until answers_as "PulseAudio (on PipeWire"; do
    all_alive || return 1
    [ $SECONDS -ge $deadline ] && { log "pipewire-pulse did not answer within ${startup_deadline_s} s"; return 1; }
    sleep 0.05
  done
  pactl load-module module-null-sink sink_name=$sink rate=48000 channels=2 \
    sink_properties=device.description=Karvel_null_output >/dev/null
  wait_until $deadline has_sink || { log "the null sink did not appear"; return 1; }
}

start() {
  local kind=$1
  folder=$2
  mkdir -p "$folder"
  folder=$(cd "$folder" && pwd)
  chmod 700 "$folder"
  mkdir -p -m 700 "$folder/pulse" "$folder/state"
  rm -f "$folder/pulse/native" "$folder/pulse/pid"
  : >"$folder/pids"
  eval "$(client_environment "$folder")"
  # A desktop's own settings must not send our clients elsewhere.
  unset PULSE_SINK PULSE_SOURCE
  local status=0
  case $kind in
    pulseaudio) start_pulseaudio || status=$? ;;
    pipewire) start_pipewire || status=$? ;;
    *) usage ;;
  esac
  if [ $status -eq 0 ]; then
    local deadline=$((SECONDS + startup_deadline_s))
    # On PipeWire the default is a setting WirePlumber keeps; until its settings object is up,
    # pipewire-pulse answers "Not supported", so the request is repeated until it is taken.
    wait_until $deadline make_ours_default || { log "the null sink could not be made the default"; status=1; }
  fi
  if [ $status -ne 0 ]; then
    stop "$folder"
    return 1
  fi
}

default_is_ours() { [ "$(pactl get-default-sink 2>/dev/null)" = $sink ]; }
make_ours_default() { pactl set-default-sink $sink 2>/dev/null && default_is_ours; }

# Stops the processes newest first: TERM (and CONT, in case it was stopped), KILL after 5 s.
stop() {
  folder=$1
  [ -f "$folder/pids" ] || return 0
  local name pid
  tac "$folder/pids" | while read -r name pid; do
    stop_process "$pid" 5000
  done
  : >"$folder/pids"
}

[ $# -ge 2 ] || usage
case $1 in
  start) [ $# -eq 3 ] || usage; start "$2" "$3" ;;
  stop) stop "$2" ;;
  env) client_environment "$(cd "$2" && pwd)" ;;
  *) usage ;;
esac
