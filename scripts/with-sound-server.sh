#!/usr/bin/env bash
# Runs a command inside a private sound server whose default sink is a null sink, karvel_null,
# and returns the command's exit status. The server (scripts/sound-server.sh: PulseAudio, or
# PipeWire with WirePlumber and pipewire-pulse) lives in a temporary runtime folder and is
# stopped afterwards, whatever happens; it runs as root too (CI runs as root).
#
# The command sees PULSE_SERVER, PULSE_RUNTIME_PATH, PULSE_COOKIE, XDG_RUNTIME_DIR and
# PIPEWIRE_RUNTIME_DIR pointing at that server, so libpulse clients (SDL2's audio, pactl,
# parecord), PipeWire's own (pw-play) and ALSA's pulse plugin (the `default` card and its volume)
# all reach it. KARVEL_PULSE_SINK names the sink; tests that need the real server look for it.
# KARVEL_SOUND_SERVER names the kind of server, for tests that start one more of the same kind.
#
# Usage: scripts/with-sound-server.sh pulseaudio|pipewire <command> [arguments...]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 pulseaudio|pipewire <command> [arguments...]" >&2
  exit 2
fi
kind=$1
shift
server=$(dirname "$0")/sound-server.sh

runtime=$(mktemp -d "${TMPDIR:-/tmp}/karvel-$kind.XXXXXX")
# shellcheck disable=SC2317 # run by the EXIT trap
stop_server() {
  "$server" stop "$runtime" || true
  rm -rf "$runtime"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ! "$server" start "$kind" "$runtime"; then
  echo "with-sound-server: the $kind server did not start" >&2
  exit 1
fi
eval "$("$server" env "$runtime")"
export KARVEL_SOUND_SERVER=$kind
# A desktop's own settings must not send our clients elsewhere.
unset PULSE_SINK PULSE_SOURCE

status=0
"$@" || status=$?
exit "$status"
