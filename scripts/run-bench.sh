#!/usr/bin/env bash
# Runs every benchmark of a build folder, then prints one table of all their figures: each
# benchmark prints its figures as "FIGURE | what | value | goal | baseline | met" lines.
# With BENCH_QUICK set (make bench BENCH_QUICK=1) each benchmark runs once, with as few rounds as
# it can: a smoke run whose figures mean little. The benchmarks see it as KARVEL_BENCH_QUICK=1.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT

min_time=0.2
script_args=()
if [ -n "${BENCH_QUICK:-}" ]; then
  export KARVEL_BENCH_QUICK=1
  min_time=0
  script_args=(1)
fi

for bench in "$build"/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  # The MIDI input's benchmark needs a JACK server: a private jackd, started for it alone.
  runner=()
  case $(basename "$bench") in bench_midi*) runner=("$here/scripts/with-jack.sh") ;; esac
  "${runner[@]}" "$bench" --benchmark_min_time=$min_time --benchmark_color=false | tee -a "$figures"
done
# Measures taken on the real program under a virtual screen and a sound server of our own.
for script in "$here"/bench/*.sh; do
  [ -x "$script" ] || continue
  echo "== $(basename "$script")"
  "$script" "$build" "${script_args[@]}" | tee -a "$figures"
done

echo
echo "Summary (figure | measured | goal | compared with | verdict)"
sed 's/\x1b\[[0-9;]*m//g' "$figures" | grep '^FIGURE |' | sed 's/^FIGURE | //'
