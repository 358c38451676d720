#!/usr/bin/env bash
# Runs a command inside a private PipeWire server (pipewire, WirePlumber and pipewire-pulse, as a
# Debian 12 desktop runs them) whose default sink is a null sink, karvel_null, and returns the
# command's exit status; the command sees the same variables as under scripts/with-pulse.sh.
# ALSA programs reach it through ALSA's pulse plugin talking to pipewire-pulse.
#
# Usage: scripts/with-pipewire.sh <command> [arguments...]
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi
exec "$(dirname "$0")/with-sound-server.sh" pipewire "$@"
