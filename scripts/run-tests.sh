#!/usr/bin/env bash
# Runs the whole test suite of a build folder with CTest; the window tests use the offscreen platform.
# Arguments after the build folder go to CTest (`-L sound-server`: only the tests of that label).
set -euo pipefail
build=${1:-build}
shift || true
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
