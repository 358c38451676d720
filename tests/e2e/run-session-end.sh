#!/usr/bin/env bash
# The session ends the real program: SIGTERM (a shutdown), SIGHUP (a logout, a closed terminal) and
# SIGINT (Ctrl+C) end it as closing its window does, also while a modal window is open, and so
# does a desktop's logout, from a session manager speaking XSMP (tests/e2e/sessionmanager.cpp):
# its save request writes the settings at once, its "die" ends the program. Each case
# starts the program on a fresh demo drive under a virtual screen, moves the red colour bar one
# page (1 -> 11), opens the editor or the About box or nothing, sends the signal, and checks that
# the program ended within 2 s with status 0, that pelcor.ini holds the new colour and the last
# kit, and that the volume went to 1 %. Exits 77 (skipped) without Xvfb, xdotool, ImageMagick or
# the private sound server of scripts/with-pulse.sh.
#
# Usage: tests/e2e/run-session-end.sh <karvel program> [<e2e_sessionmanager helper>]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
E2E_NAME=e2e_session_end
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"

program=$(realpath "$1")
session_manager=${2:+$(realpath "$2")}
e2e_need_tools import convert

e2e_begin_work session

e2e_start_screen

# The colour of one pixel of the screen as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
# True when a pixel is near white: the options panel's face.
pixel_light() { local p; p=$(pixel "$1" "$2"); [ -n "$p" ] && [ "${p%%,*}" -ge 240 ]; }
visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l; }

# A point of the main window's own background: left of the board, below the top row.
background_x=20
background_y=300

# A fresh demo drive whose settings keep only the text-pane option, and the sink at a volume
# that is not 1 %.
fresh_drive() {
  rm -rf "$E2E_WORK/drive_c"
  cp -a "$repo/demo/drive_c" "$E2E_WORK/drive_c"
  printf '[OptionS]\r\nCheckBoxNoTxt=ON\r\n' >"$E2E_WORK/drive_c/WINDOWS/pelcor.ini"
  pactl set-sink-volume "$KARVEL_PULSE_SINK" 40000
}

# Waits for the main window, moves the red bar one page (1 -> 11) and opens a window: the editor,
# the About box or none.
change_colour_and_open() {
  local label=$1 window=$2
  e2e_wait_for_main_window
  # Without stored colours the window is red 1, green 2, blue 3.
  e2e_wait_for 5 pixel_is $background_x $background_y 1,2,3 ||
    e2e_fail "$label: the window is $(pixel $background_x $background_y), not 1,2,3"

  # The options panel (white), then a click in the red bar's trough right of its thumb.
  xdotool mousemove --sync 795 27 click 1
  e2e_wait_for 5 pixel_light 900 380 || e2e_fail "$label: the options panel did not open"
  xdotool mousemove --sync 860 88 click 1
  e2e_wait_for 5 pixel_is $background_x $background_y 11,2,3 ||
    e2e_fail "$label: the window is $(pixel $background_x $background_y) after the page click, not 11,2,3"

  local windows x y
  windows=$(visible_windows)
  case $window in
  editor)
    read -r x y < <(e2e_song_button_centre 2)
    xdotool mousemove --sync "$x" "$y" click 3
    e2e_wait_for 5 e2e_find_window 'Song Button = 2' || e2e_fail "$label: the editor did not open"
    ;;
  about)
    xdotool mousemove --sync 179 13 click 1
    e2e_wait_for 5 eval '[ "$(visible_windows)" -gt "$windows" ]' || e2e_fail "$label: the About box did not open"
    ;;
  esac
}

stored_colours() { echo "$(e2e_setting COLORS Red) $(e2e_setting COLORS Green) $(e2e_setting COLORS Blue)"; }

# The program ends within 2 s of `sent` with status 0, having stored the colour and the last kit
# and set the volume to 1 %.
check_ended() {
  local label=$1 sent=$2 status=0
  e2e_wait_for 2 eval '! e2e_program_running' || e2e_fail "$label: the program still runs 2 s after it was told to end"
  wait "$E2E_APP" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "$label: the program ended with status $status"
  e2e_log "$label: ended $(($(e2e_now_ms) - sent)) ms after it was told to, status 0"

  local colours name_file volume
  colours=$(stored_colours)
  [ "$colours" = "11 2 3" ] || e2e_fail "$label: pelcor.ini COLORS are '$colours', not 11 2 3"
  name_file=$(e2e_setting LastUserFile NameFile)
  [ "$name_file" = 'C:\KARVEL\TEMES\First.qbk' ] || e2e_fail "$label: pelcor.ini NameFile is '$name_file'"
  # The volume bar at 1: 655 on the program's scale, which the server may round up by 1.
  volume=$(e2e_sink_volume)
  [ "$volume" -ge 655 ] && [ "$volume" -le 656 ] || e2e_fail "$label: the sink volume is $volume, not 1 % (655)"
  e2e_log "$label: pelcor.ini COLORS $colours, NameFile $name_file; sink volume $volume"
}

signal_case() {
  local signal=$1 window=$2 sent
  fresh_drive
  e2e_start_program "$program"
  change_colour_and_open "SIG$signal" "$window"
  sent=$(e2e_now_ms)
  kill -s "$signal" "$E2E_APP"
  check_ended "SIG$signal with $window open" "$sent"
}

sm_said() { grep -qx "$1" "$E2E_WORK/sm.out"; }

# Where the program's main thread is: its state letter and the kernel function it waits in.
program_state() {
  if ! e2e_program_running; then
    echo "ended"
    return
  fi
  local stat
  stat=$(cat "/proc/$E2E_APP/stat" 2>/dev/null) || true
  stat=${stat##*) }
  echo "running: state ${stat%% *}, waiting in $(cat "/proc/$E2E_APP/wchan" 2>/dev/null)"
}

logout_case() {
  local window=$1 sent
  fresh_drive
  mkfifo "$E2E_WORK/sm.in"
  "$session_manager" <"$E2E_WORK/sm.in" >"$E2E_WORK/sm.out" 2>"$E2E_WORK/sm.err" &
  e2e_pids+=($!)
  exec 4>"$E2E_WORK/sm.in"
  e2e_wait_for 5 test -s "$E2E_WORK/sm.out" || e2e_fail "the session manager did not start"
  SESSION_MANAGER=$(head -n 1 "$E2E_WORK/sm.out")
  [[ $SESSION_MANAGER == local/* || $SESSION_MANAGER == unix/* ]] ||
    e2e_fail "the session manager says: $(cat "$E2E_WORK/sm.out" "$E2E_WORK/sm.err")"
  export SESSION_MANAGER
  e2e_start_program "$program"
  unset SESSION_MANAGER
  local asked
  asked=$(e2e_now_ms)
  if ! e2e_wait_for 20 sm_said registered; then
    e2e_log "the session manager's steps: $(cat "$E2E_WORK/sm.err")"
    e2e_fail "the program did not register with the session manager; the program is $(program_state)"
  fi
  e2e_log "logout: the program registered $(($(e2e_now_ms) - asked)) ms after its start"
  change_colour_and_open logout "$window"

  # The logout's save request: the settings are written while the program still runs.
  echo save >&4
  e2e_wait_for 3 sm_said 'saved 1' || e2e_fail "the program did not answer the save request: $(cat "$E2E_WORK/sm.out")"
  e2e_program_running || e2e_fail "the program ended on the save request"
  [ "$(stored_colours)" = "11 2 3" ] || e2e_fail "after the save request pelcor.ini COLORS are '$(stored_colours)'"
  e2e_log "logout: the save request wrote pelcor.ini COLORS $(stored_colours) while the program runs"

  sent=$(e2e_now_ms)
  echo die >&4
  check_ended "logout with $window open" "$sent"
  e2e_wait_for 2 sm_said closed || e2e_fail "the session manager did not see the program go"
  exec 4>&-
}

signal_case TERM editor
signal_case HUP none
signal_case INT about
if [ -n "$session_manager" ]; then
  logout_case editor
else
  e2e_log "no session manager helper (libSM development files): the logout case is skipped"
fi
e2e_log "PASS"
