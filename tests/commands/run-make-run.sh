#!/usr/bin/env bash
# `make run`, the README's first command, as a user types it: from another folder (make -f and
# make -C), with BUILD and RUN_DIR relative and absolute. Each time the program starts on a fresh
# copy of the demo drive, its window shows the demo kit's caption and the board, and closing the
# window ends the command with status 0. Runs under a virtual screen and the private sound server;
# exits 77 (skipped) without them.
#
# Usage: tests/commands/run-make-run.sh <build folder> <e2e_closewindow helper>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
E2E_NAME=make_run
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"
# shellcheck source=commands-lib.sh
source "$here/commands-lib.sh"
build=$(realpath "$1")
close_window=$(realpath "$2")
e2e_need_tools import convert make

e2e_begin_work makerun commands_cleanup
e2e_start_screen

# Runs one `make ... run` from `folder` and checks the program it starts; `drive` is where the
# fresh demo drive must appear.
try_make_run() {
  local folder=$1 drive=$2
  shift 2
  e2e_log "in $folder: make $*"
  rm -rf "$drive"
  cd "$folder"
  SDL_AUDIODRIVER=pulseaudio QT_QPA_PLATFORM=xcb commands_start_make "$@"
  cd "$E2E_WORK"
  # The first run may configure the build folder again: a generous bound.
  main_window_or_end() { e2e_find_window '^ C:\\KARVEL\\TEMES' || ! e2e_program_running; }
  e2e_wait_for 120 main_window_or_end || e2e_fail "no main window appeared"
  [ -n "$E2E_WIN" ] || e2e_fail "make run ended before the window appeared"
  e2e_wait_for_main_window
  local caption
  caption=$(xdotool getwindowname "$E2E_MAIN")
  [ "$caption" = ' C:\KARVEL\TEMES\First.qbk' ] || e2e_fail "window caption is '$caption'"
  e2e_wait_for 3 e2e_board_drawn || e2e_fail "the board is not drawn"
  [ -f "$drive/KARVEL/TEMES/First.qbk" ] || e2e_fail "no fresh demo drive at $drive"
  "$close_window" "$E2E_MAIN" || e2e_fail "could not ask the main window to close"
  local status=0
  e2e_wait_for 10 eval '! e2e_program_running' || e2e_fail "make run did not end after its window closed"
  wait "$E2E_APP" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "make run ended with status $status"
  e2e_log "window '$caption', board drawn, ended with status 0"
}

elsewhere=$E2E_WORK/elsewhere
mkdir -p "$elsewhere"
# From another folder through -f: BUILD absolute, RUN_DIR relative to that folder.
try_make_run "$elsewhere" "$elsewhere/my run/drive_c" -f "$repo/Makefile" run BUILD="$build" RUN_DIR="my run"
# Through -C: BUILD relative to the clone, RUN_DIR absolute.
try_make_run "$elsewhere" "$E2E_WORK/absolute/drive_c" -C "$repo" run \
  BUILD="$(realpath --relative-to="$repo" "$build")" RUN_DIR="$E2E_WORK/absolute"
e2e_log "PASS"
