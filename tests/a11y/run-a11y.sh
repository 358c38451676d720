#!/usr/bin/env bash
# The real program as a screen reader meets it: under a virtual screen, on a private session bus
# with the desktop's accessibility bus (at-spi-bus-launcher, at-spi2-registryd) switched on as a
# desktop does while Orca runs. check-tree.py reads the program from outside through pyatspi: the
# speed buttons' names and down states, the bars' names and values, before and after a song button
# is pressed through the accessibility Action interface and the play button is clicked with the
# mouse; then the window is closed and the program must end cleanly.
#
# It runs inside the private sound server of scripts/with-pulse.sh, and starts one itself when
# there is none. Exits 77 (skipped) only when a tool is not installed at all (scripts/install-deps.sh
# installs them).
#
# Usage: tests/a11y/run-a11y.sh <karvel program> <e2e_closewindow helper>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
if [ -z "${KARVEL_PULSE_SINK:-}" ]; then
  exec "$repo/scripts/with-pulse.sh" "$0" "$@"
fi
E2E_NAME=a11y_demo
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"

program=$(realpath "$1")
close_window=$(realpath "$2")
# Debian's own Python, which python3-pyatspi installs into (a python3 first on PATH may be another).
python=/usr/bin/python3
bus_launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd
for tool in Xvfb xdotool dbus-daemon dbus-send "$python" "$bus_launcher" "$registry"; do
  command -v "$tool" >/dev/null 2>&1 || { e2e_log "SKIP: $tool is missing (packages xvfb, xdotool, dbus-daemon, at-spi2-core)"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { e2e_log "SKIP: python3-pyatspi is missing"; exit 77; }

e2e_begin_work a11y

cp -a "$repo/demo/drive_c" "$E2E_WORK/drive_c"
# The screen comes with a session bus of our own, so nothing of a desktop's accessibility tree is
# read or changed. It starts no service on demand: each process is started here, and so stopped at
# the end.
e2e_start_screen

# Whether a name has its owner on a bus ("session" or an address); asking does not start anything.
owned() {
  local bus=$1 name=$2
  [ "$bus" = session ] && bus=--session || bus=--bus=$bus
  dbus-send "$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true'
}

# The launcher starts the accessibility bus and says, as a desktop with Orca running does, that
# assistive technology is on: Qt switches its bridge on from that.
"$bus_launcher" --launch-immediately --a11y=1 --screen-reader=1 >"$E2E_WORK/launcher.log" 2>&1 &
launcher=$!
e2e_pids+=("$launcher")
e2e_wait_for 5 owned session org.a11y.Bus ||
  e2e_fail "the accessibility bus launcher did not start: $(tail -n 3 "$E2E_WORK/launcher.log")"
a11y_address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress 2>/dev/null | sed -n 's/^ *string "\(.*\)"$/\1/p')
[ -n "$a11y_address" ] || e2e_fail "the accessibility bus has no address"
# The launcher's own bus daemon: stopped after the registry, before the launcher.
a11y_bus=$(ps -o pid= --ppid "$launcher" | tr -d ' ' | head -n 1 || true)
[ -n "$a11y_bus" ] && e2e_pids+=("$a11y_bus")
"$registry" >"$E2E_WORK/registry.log" 2>&1 &
e2e_pids+=($!)
e2e_wait_for 5 owned "$a11y_address" org.a11y.atspi.Registry ||
  e2e_fail "the accessibility registry is not on $a11y_address: $(tail -n 3 "$E2E_WORK/registry.log")"

(cd "$E2E_WORK" && KARVEL_DRIVE_C="$E2E_WORK/drive_c" QT_QPA_PLATFORM=xcb \
  SDL_AUDIODRIVER=pulseaudio exec "$program") >"$E2E_WORK/program.log" 2>&1 &
E2E_APP=$!
e2e_pids+=("$E2E_APP")
e2e_wait_for_main_window
e2e_log "main window up: '$(xdotool getwindowname "$E2E_MAIN")'"

"$python" "$here/check-tree.py" --pid "$E2E_APP" --drive "$E2E_WORK/drive_c" ||
  e2e_fail "the accessibility tree is not what a screen reader must read"

e2e_close_and_expect_clean_end "$close_window" 10
e2e_log "PASS"
