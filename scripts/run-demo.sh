#!/usr/bin/env bash
# Starts the program on a fresh copy of the demo drive as drive C.
# Usage: scripts/run-demo.sh <program> <run folder>; either may be relative to the current folder.
set -euo pipefail
if [ $# -ne 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
  echo "usage: $0 <program> <run folder>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "$1")
if [ ! -x "$program" ]; then
  echo "run-demo: $program is not built" >&2
  exit 1
fi
mkdir -p "$2"
run_dir=$(cd "$2" && pwd)
# Only the copy made here is replaced, never the run folder itself: RUN_DIR may name any folder.
rm -rf "$run_dir/drive_c"
cp -a "$here/demo/drive_c" "$run_dir/drive_c"
echo "Drive C is $run_dir/drive_c (a fresh copy of demo/drive_c)"
cd "$run_dir"
KARVEL_DRIVE_C="$run_dir/drive_c" exec "$program"
