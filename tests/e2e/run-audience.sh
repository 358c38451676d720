#!/usr/bin/env bash
# The audience screen of the real program on a virtual screen split in two monitors (Xvfb, RandR
# 1.5 monitors, which Qt reads as two screens): the main window on MAIN, the audience screen full
# screen on HALL. A click on song button 1 shows its words there; the keys stay with the main
# window (the space bar stops the song); unplugging HALL (xrandr --delmonitor) moves the words to
# a window on MAIN; closing the main window ends the program. With a picture name it also saves
# the whole screen there (make screenshot-audience). Exits 77 (skipped) without Xvfb, xdotool,
# xrandr, ImageMagick or the private sound server of scripts/with-pulse.sh.
#
# Usage: tests/e2e/run-audience.sh <karvel program> <e2e_closewindow helper> [picture.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
E2E_NAME=e2e_audience
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"

program=$(realpath "$1")
close_window=$(realpath "$2")
picture=${3:+$(realpath -m "$3")}
e2e_need_tools xrandr import convert

e2e_begin_work audience

cp -a "$repo/demo/drive_c" "$E2E_WORK/drive_c"
printf '[OptionS]\r\nCheckBoxNoTxt=ON\r\n[Audience]\r\nOn=1\r\nScreen=HALL\r\n' >"$E2E_WORK/drive_c/WINDOWS/pelcor.ini"

# One X screen as wide as both monitors; the main window's monitor is the size the e2e steps expect.
main_w=$E2E_SCREEN_W
E2E_SCREEN_W=$((main_w * 2))
e2e_start_screen
E2E_SCREEN_W=$main_w
xrandr --setmonitor MAIN "${main_w}/338x${E2E_SCREEN_H}/211+0+0" screen
xrandr --setmonitor HALL "${main_w}/338x${E2E_SCREEN_H}/211+${main_w}+0" none
xrandr --listmonitors | grep -q HALL || e2e_fail "the virtual screen has no second monitor"

e2e_start_recording
e2e_start_program "$program"
e2e_wait_for_main_window

audience_window() { E2E_AUDIENCE=$(xdotool search --onlyvisible --name '^Karvel audience screen$' 2>/dev/null | head -n 1); [ -n "$E2E_AUDIENCE" ]; }
audience_at() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$E2E_AUDIENCE" 2>/dev/null) || return 1
  grep -q "Position: $1 " <<<"$geometry" && grep -q "Geometry: $2\$" <<<"$geometry"
}
e2e_wait_for 5 audience_window || e2e_fail "no audience window appeared"
e2e_wait_for 5 audience_at "${main_w},0" "${main_w}x${E2E_SCREEN_H}" ||
  e2e_fail "the audience window is not full screen on HALL: $(xdotool getwindowgeometry "$E2E_AUDIENCE")"
e2e_log "audience window full screen on HALL"

# Before a song: a black screen. The spread of grey levels on HALL is then zero.
hall_spread() {
  import -window root -crop "${main_w}x${E2E_SCREEN_H}+${main_w}+0" +repage png:- 2>/dev/null |
    convert png:- -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null
}
spread=$(hall_spread)
awk -v s="${spread:-1}" 'BEGIN { exit !(s < 0.001) }' || e2e_fail "HALL is not black before a song (spread $spread)"

xdotool windowfocus --sync "$E2E_MAIN"
read -r x y < <(e2e_song_button_centre 1)
xdotool mousemove --sync "$x" "$y" click 1
words_shown() { awk -v s="$(hall_spread)" 'BEGIN { exit !(s > 0.05) }'; }
e2e_wait_for 5 words_shown || e2e_fail "no words on HALL after the click"
e2e_wait_for 3 e2e_sound_after 0 || e2e_fail "the song does not sound"
e2e_log "words on HALL, the song sounds"
if [ -n "$picture" ]; then
  mkdir -p "$(dirname "$picture")"
  import -window root "$picture"
  e2e_log "screenshot: $picture"
fi

# The keys stay with the main window: it has the focus, and the space bar stops the song.
[ "$(xdotool getwindowfocus)" = "$E2E_MAIN" ] || e2e_fail "the main window lost the focus to $(xdotool getwindowfocus)"
e2e_wait_for 2 eval '! e2e_tail_silent 100' || e2e_fail "the song fell silent before the space bar"
xdotool key --clearmodifiers space
e2e_wait_for 3 e2e_tail_silent 500 || e2e_fail "the space bar did not stop the song"
e2e_log "the main window kept the focus; the space bar stopped the song"

# HALL unplugged: the words move to a window on MAIN, the program goes on.
xrandr --delmonitor HALL
on_main() {
  local geometry x y
  geometry=$(xdotool getwindowgeometry "$E2E_AUDIENCE" 2>/dev/null) || return 1
  read -r x y < <(sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\) .*/\1 \2/p' <<<"$geometry")
  [ -n "$x" ] && [ "$x" -ge 0 ] && [ "$x" -lt "$main_w" ] && ! grep -q "Geometry: ${main_w}x${E2E_SCREEN_H}\$" <<<"$geometry"
}
e2e_wait_for 5 on_main || e2e_fail "the audience window did not move to MAIN: $(xdotool getwindowgeometry "$E2E_AUDIENCE")"
e2e_program_running || e2e_fail "the program ended when HALL went away"
e2e_log "HALL unplugged: the words in a window on MAIN"

e2e_close_and_expect_clean_end "$close_window" 5
[ "$(e2e_setting Audience On)" = 1 ] || e2e_fail "pelcor.ini Audience On is '$(e2e_setting Audience On)'"
e2e_log "PASS"
