#!/usr/bin/env bash
# Click to sound: the time from a click on a song button of the real program to the song's first
# sound at the sound server's sink, for a WAV, an MP3 and a MIDI demo song, beside the time from
# starting paplay (and on PipeWire also pw-play) on the same file to its first sound. Each is
# measured on PulseAudio and on PipeWire, each on an idle machine and on a loaded one (both cores
# kept busy by two endless shell loops, started before those rounds and stopped after them).
# One FIGURE line per figure, for the benchmarks' table, and a table of every source.
#
# Set-up: the program under a virtual screen (Xvfb), drawing into a private sound server
# (scripts/with-pulse.sh, scripts/with-pipewire.sh); parecord records the null sink's monitor for
# the whole run. paplay and pw-play cannot play MIDI: their MIDI baseline is the same MIDI file
# rendered to WAV by FluidSynth with the same SoundFont (package fluidsynth), played the same way.
#
# Method: a sound arrives at frame k of the recording, at time t0 + k / 48000, where t0 is the time
# of the recording's first frame. t0 is found from the file's growth: a poller reads the file's size
# S and then the clock T, again and again; the S bytes were all captured before T, so
# t0 <= T - S / (48000 * 4) for every pair, and the smallest such bound is taken. A song button
# acts when the mouse button is released, so the click's time is when the release goes to the X
# server: tests/e2e/clicker.cpp, which keeps its display connection open, reads the clock just
# before it sends the release (xdotool would first start a process and open the display). paplay's
# and pw-play's times are read just before they start, so their figures include starting them, as
# their way to the first sound does. The first sound is the first frame with a sample beyond +-16.
#
# Error: t0 is off by what the sink renders ahead and what parecord holds back, a few ms either
# way, so single figures can come out below zero; the same t0 serves ours and the players' figures,
# so their difference does not carry that error. The poller and the clock add under 1 ms. Each
# figure is the median, the 99th percentile (nearest rank) and the worst of the rounds.
#
# With CLICKTOSOUND_PLAYER=1 a further source shows where our time goes: tests/e2e/helper_playercue,
# the media player alone in a process of its own, timed from the moment it is told to play (a line
# down a pipe).
#
# Usage: bench/clicktosound.sh <build folder> [rounds]
#   rounds: clicks per file type and source in each condition; 100 unless CLICKTOSOUND_ROUNDS or
#   this argument says otherwise (a smoke run: 3). A round of the three files takes about 5 s on
#   PulseAudio and 7 s on PipeWire, per load: 100 rounds of both loads on both servers, 40 minutes.
#   CLICKTOSOUND_SERVERS (default "pulseaudio pipewire") and CLICKTOSOUND_LOADS (default
#   "idle loaded") choose the conditions.
set -euo pipefail
# The servers run as on a desktop: PulseAudio with real-time threads (scripts/sound-server.sh).
export KARVEL_SERVER_REALTIME=${KARVEL_SERVER_REALTIME:-1}
rounds=${2:-${CLICKTOSOUND_ROUNDS:-100}}
if [ -z "${KARVEL_CLICK_SERVER:-}" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  status=0
  for server in ${CLICKTOSOUND_SERVERS:-pulseaudio pipewire}; do
    case $server in
      pulseaudio) wrapper=with-pulse.sh need=pulseaudio ;;
      pipewire) wrapper=with-pipewire.sh need=pipewire-pulse ;;
      *) echo "clicktosound: unknown server $server" >&2; exit 2 ;;
    esac
    if ! command -v "$need" >/dev/null 2>&1; then
      echo "clicktosound: SKIP on $server: $need is missing" >&2
      continue
    fi
    echo "== click to sound on $server, $rounds rounds" >&2
    KARVEL_CLICK_SERVER=$server "$here/../scripts/$wrapper" "$0" "$1" "$rounds" || status=$?
  done
  exit "$status"
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
E2E_NAME=clicktosound
# shellcheck source=../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"
build=$(realpath "$1")
program=$build/app/karvel
clicker=$build/tests/e2e/e2e_clicker
cue=$build/tests/helper_playercue
server=$KARVEL_CLICK_SERVER
players=(paplay)
[ "$server" = pipewire ] && players+=(pw-play)
E2E_SKIP_STATUS=0 e2e_need_tools "${players[@]}"
if [ ! -x "$clicker" ]; then
  echo "clicktosound: SKIP: $clicker is not built (package libxcb-xtest0-dev)" >&2
  exit 0
fi

e2e_begin_work clicktosound

cp -a "$repo/demo/drive_c" "$E2E_WORK/drive_c"
# The board stays on screen after a click, so the next click finds its button.
printf '[OptionS]\r\nCheckBoxNoTxt=OFF\r\n' >"$E2E_WORK/drive_c/WINDOWS/pelcor.ini"
songs=$E2E_WORK/drive_c/KARVEL/SONGS
# Section1 of the demo kit: button 2 holds rassvet.wav, button 1 дорога.mp3, button 3 zvezdy.mid.
kinds=(wav mp3 mid)
declare -A button=([wav]=2 [mp3]=1 [mid]=3)
declare -A file=([wav]="$songs/rassvet.wav" [mp3]="$songs/дорога.mp3" [mid]="$songs/zvezdy.mid")
declare -A name=([wav]="rassvet.wav, 22.05 kHz mono" [mp3]="дорога.mp3, 64 kbit/s" [mid]="zvezdy.mid, SoundFont loaded")
# What the players play for each kind: the file itself, the MIDI file rendered to WAV.
declare -A played=([wav]="${file[wav]}" [mp3]="${file[mp3]}")
soundfont=/usr/share/sounds/sf2/default-GM.sf2
if command -v fluidsynth >/dev/null 2>&1 && [ -e "$soundfont" ]; then
  fluidsynth -ni -q -r 48000 -F "$E2E_WORK/zvezdy.wav" "$soundfont" "${file[mid]}" >/dev/null 2>&1 &&
    played[mid]=$E2E_WORK/zvezdy.wav
fi
[ -n "${played[mid]:-}" ] || echo "clicktosound: no MIDI baseline (package fluidsynth)" >&2

e2e_start_screen
e2e_start_recording
# The harness starts no process while it measures: a process started on the two cores beside the
# program and the sound server would delay what is measured. The poller reads parecord's write
# position from /proc and waits with bash's own read; the rounds wait for the sound the same way.
exec {idle}<> <(:) # a pipe nobody writes to: `read -t` on it waits without starting a process
wait_quietly() { read -r -t "$1" -u "$idle" || true; }
recorder_fd=$(find "/proc/$E2E_RECORDER/fd" -lname "$E2E_REC" -printf '%f\n' | head -n 1)
[ -n "$recorder_fd" ] || e2e_fail "parecord's file is not open"
while kill -0 "$E2E_RECORDER" 2>/dev/null; do
  size=
  while read -r key value; do
    [ "$key" = pos: ] && size=$value && break
  done <"/proc/$E2E_RECORDER/fdinfo/$recorder_fd"
  now=$EPOCHREALTIME
  echo "${now%.*}${now#*.} $size"
  wait_quietly 0.005
done >"$E2E_WORK/clock" 2>/dev/null &
e2e_pids+=($!)
e2e_start_program "$program"
e2e_wait_for_main_window
coproc CLICKER { "$clicker"; }
e2e_pids+=("$CLICKER_PID")

# The player alone, one process per file, told to play through a pipe (a build with tests only).
declare -A cue_in
kinds_with_cue=()
[ -x "$cue" ] && [ "${CLICKTOSOUND_PLAYER:-0}" = 1 ] && kinds_with_cue=("${kinds[@]}")
for kind in "${kinds_with_cue[@]}"; do
  mkfifo "$E2E_WORK/cue-$kind"
  "$cue" "${file[$kind]}" <"$E2E_WORK/cue-$kind" >"$E2E_WORK/cue-$kind.out" 2>&1 &
  e2e_pids+=($!)
  exec {fd}>"$E2E_WORK/cue-$kind"
  cue_in[$kind]=$fd
  e2e_wait_for 10 grep -q ready "$E2E_WORK/cue-$kind.out" || e2e_fail "helper_playercue did not open ${file[$kind]}"
done

# Waits for the first sound after frame `from`, then for 150 ms of silence after `stop` has run;
# prints the frame of that first sound.
sound_then_silence() {
  local from=$1
  shift
  wait_quietly 0.4
  e2e_wait_for 5 e2e_sound_after "$from" || e2e_fail "no sound within 5 s"
  "$@"
  e2e_wait_for 5 e2e_tail_silent 150 || e2e_fail "the sound did not stop"
  echo "$E2E_SOUND_FRAME"
}

stop_program_song() { xdotool key --clearmodifiers space; }
stop_cue() { echo stop >&"${cue_in[$kind]}"; }
stop_player() { kill -TERM "$player" 2>/dev/null || true; wait "$player" 2>/dev/null || true; }

# Two endless loops keep both cores busy; started before the loaded rounds, stopped after them.
# They run in a session of their own, as a build started from a terminal does: the kernel shares
# the processor between sessions first (autogroups), so loops started in the harness's session
# would take their share from the program and the players instead of standing beside them.
busy=()
start_load() {
  local i
  for i in 1 2; do
    setsid sh -c 'while :; do :; done' &
    busy+=($!)
    e2e_pids+=($!)
  done
}
stop_load() {
  local pid
  for pid in "${busy[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  busy=()
}

# Lines "<load> <source>-<kind> <start time in us> <frame of first sound>", one per round and source.
: >"$E2E_WORK/events"
xdotool windowfocus --sync "$E2E_MAIN"
loads=(${CLICKTOSOUND_LOADS:-idle loaded})
begun=$SECONDS
# Time the machine's virtual processors waited for their host (steal, in 1/100 s), per load: on a
# virtual machine a click that falls into such a wait is late by it, whatever the program does.
declare -A steal wall
stolen_so_far() {
  local _cpu _user _nice _system _idle _iowait _irq _softirq stolen _rest
  read -r _cpu _user _nice _system _idle _iowait _irq _softirq stolen _rest </proc/stat
  echo "${stolen:-0}"
}
for load in "${loads[@]}"; do
  [ "$load" = loaded ] && start_load
  steal[$load]=$(stolen_so_far)
  wall[$load]=$SECONDS
  for ((round = 1; round <= rounds; round++)); do
    for kind in "${kinds[@]}"; do
      read -r x y < <(e2e_song_button_centre "${button[$kind]}")
      xdotool mousemove --sync "$x" "$y"
      # Held down as long as a quick click of a hand, so the button's pressed look is drawn before.
      echo down >&"${CLICKER[1]}"
      sleep 0.05
      from=$(e2e_recorded_frames)
      echo up >&"${CLICKER[1]}"
      read -r start <&"${CLICKER[0]}" || e2e_fail "the clicker ended"
      frame=$(sound_then_silence "$from" stop_program_song)
      echo "$load karvel-$kind $start $frame" >>"$E2E_WORK/events"

      if [ -n "${played[$kind]:-}" ]; then
        for tool in "${players[@]}"; do
          from=$(e2e_recorded_frames)
          start=$(e2e_now_us)
          "$tool" "${played[$kind]}" &
          player=$!
          e2e_pids+=("$player")
          frame=$(sound_then_silence "$from" stop_player)
          echo "$load $tool-$kind $start $frame" >>"$E2E_WORK/events"
        done
      fi

      [ -n "${cue_in[$kind]:-}" ] || continue
      from=$(e2e_recorded_frames)
      start=$(e2e_now_us)
      echo play >&"${cue_in[$kind]}"
      frame=$(sound_then_silence "$from" stop_cue)
      echo "$load player-$kind $start $frame" >>"$E2E_WORK/events"
    done
  done
  steal[$load]=$(($(stolen_so_far) - steal[$load]))
  wall[$load]=$((SECONDS - wall[$load]))
  [ "$load" = loaded ] && stop_load
done
echo "clicktosound: $server, ${#loads[@]} loads x $rounds rounds took $((SECONDS - begun)) s" >&2

# The delay of every event in ms, as lines "<load> <source>-<kind> <delay>". Each event's t0 comes
# from the poller's pairs within a second of its start only: the sink's sample clock and the
# system's clock drift apart by a few ms over a run, which a single t0 for the whole run would
# turn into an error of its own. Events and pairs are both in time order, so the window of pairs
# slides along.
awk -v bpus="$((E2E_RATE * E2E_FRAME_BYTES))" -v rate="$E2E_RATE" '
  FNR == NR { if ($2 > 0) { T[m] = $1; S[m] = $2; m++ }; next }
  {
    while (lo < m && T[lo] < $3 - 1000000) lo++
    t0 = ""
    for (i = lo; i < m && T[i] <= $3 + 1000000; i++) {
      b = T[i] - S[i] * 1000000 / bpus
      if (t0 == "" || b < t0) t0 = b
    }
    if (t0 == "") { print "no clock pairs near an event" > "/dev/stderr"; exit 1 }
    printf "%s %s %.1f\n", $1, $2, (t0 + $4 * 1000000 / rate - $3) / 1000
  }' "$E2E_WORK/clock" "$E2E_WORK/events" >"$E2E_WORK/delays"
event_delays() { awk -v load="$1" -v source="$2" '$1 == load && $2 == source { print $3 }' "$E2E_WORK/delays"; }
# "<median> <99th percentile> <worst> <rounds>", or nothing without events.
delays() {
  event_delays "$1" "$2" | sort -g | awk '
    { d[n++] = $1 }
    END {
      if (n == 0) exit
      m = n % 2 ? d[int(n / 2)] : (d[n / 2 - 1] + d[n / 2]) / 2
      r = int(0.99 * n); if (r < 0.99 * n) r++
      printf "%.1f %.1f %.1f %d\n", m, d[r - 1], d[n - 1], n
    }'
}
first_delay() { event_delays "$1" "$2" | head -n 1; }

case $server in
  pulseaudio) server_name=PulseAudio ;;
  pipewire) server_name=PipeWire ;;
esac
echo
echo "$server_name: source | load | median ms | 99th percentile ms | worst ms | rounds"
for load in "${loads[@]}"; do
  for kind in "${kinds[@]}"; do
    for source in karvel "${players[@]}" player; do
      read -r median p99 worst n < <(delays "$load" "$source-$kind") || continue
      echo "$source-$kind | $load | $median | $p99 | $worst | $n"
    done
  done
done
# The share of the rounds' time the virtual processors waited for their host (2 processors).
steal_share() { awk -v s="${steal[$1]}" -v w="${wall[$1]}" 'BEGIN { printf "%.2f", (w > 0 ? s / (2 * w) : 0) }'; }
for load in "${loads[@]}"; do
  echo "$load: the processors waited for the host $(steal_share "$load") % of the ${wall[$load]} s (steal)"
done
echo

# One FIGURE line per file type and load: the click beside paplay (and pw-play on PipeWire).
for load in "${loads[@]}"; do
  for kind in "${kinds[@]}"; do
    read -r median p99 worst n < <(delays "$load" "karvel-$kind") || continue
    baseline="no baseline"
    notes=""
    if read -r pmedian pp99 pworst _ < <(delays "$load" "paplay-$kind"); then
      baseline="paplay $pmedian ms"
      notes="paplay p99 $pp99, worst $pworst"
    fi
    if read -r wmedian wp99 wworst _ < <(delays "$load" "pw-play-$kind"); then
      baseline="$baseline, pw-play $wmedian ms"
      notes="$notes; pw-play p99 $wp99, worst $wworst"
    fi
    [ "$kind" = mid ] && notes="$notes (players: the MIDI rendered to WAV)"
    notes="$notes; steal $(steal_share "$load") % of the time"
    [ "$load" = "${loads[0]}" ] && [ "$kind" = wav ] &&
      notes="$notes; first click after start-up $(first_delay "$load" karvel-wav) ms"
    echo "FIGURE | click to first sound at the sink, ${kind^^} (${name[$kind]}), $server_name, $load machine | $median ms (p99 $p99, worst $worst) | goal no slower than paplay | baseline $baseline | median of $n; $notes"
  done
done
