#!/usr/bin/env bash
# Runs a command beside a private JACK server and returns the command's exit status: jackd (jackd2)
# with the dummy driver, so no sound card is needed, under a server name of its own that no user's
# JACK has. The command's JACK clients reach it through JACK_DEFAULT_SERVER. The server is ended
# by its pid when the command ends, and what it left in /dev/shm is removed.
#
# Usage: scripts/with-jack.sh <command> [arguments...]
# KARVEL_JACK_PERIOD sets the period in frames at 48 kHz (128 unless set).
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

# shellcheck source=scripts/stop-process.sh
source "$(dirname "${BASH_SOURCE[0]}")/stop-process.sh"

log=$(mktemp)
pid=

stop() {
  [ -n "$pid" ] || return 0
  stop_process "$pid" 5000
  find /dev/shm -maxdepth 1 -name "*_${name}_*" -exec rm -rf {} + 2>/dev/null || true
  pid=
}
trap 'stop; rm -f "$log"' EXIT

# The name is the first of a small pool that no server holds: JACK's registry of servers has 8
# places, and a killed server keeps its place until a server of the same name starts again.
started=
for slot in 1 2 3 4; do
  name="karvel-run-$slot"
  # jack_wait -c says "running" or "not running", and exits 0 either way.
  [ "$(jack_wait -s "$name" -c 2>/dev/null)" = running ] && continue
  # No D-Bus device reservation: the dummy driver holds no device. -r: no real-time scheduling.
  JACK_NO_AUDIO_RESERVATION=1 setsid jackd -r -n "$name" -d dummy -r 48000 -p "${KARVEL_JACK_PERIOD:-128}" \
    </dev/null >"$log" 2>&1 &
  pid=$!
  if jack_wait -s "$name" -w -t 10 >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null; then
    started=1
    break
  fi
  stop
done
if [ -z "$started" ]; then
  echo "with-jack: jackd did not start:" >&2
  tail -n 5 "$log" >&2
  exit 1
fi

export JACK_DEFAULT_SERVER=$name
status=0
"$@" || status=$?
exit $status
