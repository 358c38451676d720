#!/usr/bin/env bash
# Runs a command inside a private PulseAudio server whose default sink is a null sink,
# karvel_null, and returns the command's exit status; see scripts/with-sound-server.sh for what
# the command sees (PULSE_SERVER, XDG_RUNTIME_DIR, KARVEL_PULSE_SINK, ...).
#
# Usage: scripts/with-pulse.sh <command> [arguments...]
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi
exec "$(dirname "$0")/with-sound-server.sh" pulseaudio "$@"
