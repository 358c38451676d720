#!/usr/bin/env bash
# `make bench` in its short form (BENCH_QUICK=1: each benchmark once): every benchmark program
# runs to its end and prints its figures into the summary.
#
# Usage: tests/commands/run-make-bench.sh <build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
E2E_NAME=make_bench
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"
# shellcheck source=commands-lib.sh
source "$here/commands-lib.sh"
build=$(realpath "$1")

e2e_begin_work makebench commands_cleanup

commands_start_make -C "$repo" bench BUILD="$build" BENCH_QUICK=1
commands_wait_for_make 600 "make bench BENCH_QUICK=1"
summary=$(sed -n '/^Summary/,$p' "$E2E_WORK/program.log")
[ -n "$summary" ] || e2e_fail "no summary printed"
for bench in "$build"/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  name=$(basename "$bench")
  # The console reporter may colour a line's start even when told not to. grep reads to the end
  # (no -q): under pipefail, a grep that quits at its first match fails the pipe with SIGPIPE.
  sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/program.log" | sed -n "/^== $name\$/,/^== /p" | grep '^FIGURE |' >/dev/null ||
    e2e_fail "$name printed no figure"
done
e2e_log "PASS: $(grep -c . <<<"$summary") summary lines"
