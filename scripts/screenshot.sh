#!/usr/bin/env bash
# Starts the program under a virtual screen (Xvfb) on a fresh copy of the demo drive, waits until
# the splash screen has closed, and takes a picture of the whole screen. Needs no screen of its own.
# Usage: scripts/screenshot.sh <program> <picture.png>
# It runs inside a private sound server (scripts/with-pulse.sh), so the program finds a mixer.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <program> <picture.png>" >&2
  exit 2
fi
if [ -z "${KARVEL_PULSE_SINK:-}" ]; then
  exec "$(dirname "$0")/with-pulse.sh" "$0" "$@"
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
E2E_NAME=screenshot
# shellcheck source=e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"
program=$(realpath "$1")
picture=$(realpath -m "$2")
E2E_SKIP_STATUS=1 e2e_need_tools import

e2e_begin_work screenshot

cp -a "$repo/demo/drive_c" "$E2E_WORK/drive_c"
e2e_start_screen
e2e_start_program "$program"
e2e_wait_for_main_window
# The board is drawn once the splash has gone; a moment for the last repaint to reach the screen.
e2e_wait_for 2 e2e_board_drawn || e2e_fail "the board was not drawn"
mkdir -p "$(dirname "$picture")"
import -window root "$picture"
echo "screenshot: $picture"
