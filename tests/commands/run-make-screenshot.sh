#!/usr/bin/env bash
# `make screenshot` writes a picture of the whole virtual screen with the program's window on it
# into the file SCREENSHOT names (here a temporary one, so docs/ stays as it is). It needs no
# screen: it starts a virtual one itself. Exits 77 (skipped) without Xvfb or the sound server.
#
# Usage: tests/commands/run-make-screenshot.sh <build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
E2E_NAME=make_screenshot
# shellcheck source=../../scripts/e2e-lib.sh
source "$repo/scripts/e2e-lib.sh"
# shellcheck source=commands-lib.sh
source "$here/commands-lib.sh"
build=$(realpath "$1")
e2e_need_tools import identify make

e2e_begin_work makeshot commands_cleanup

picture=$E2E_WORK/shot.png
unset DISPLAY
commands_start_make -C "$repo" screenshot BUILD="$build" SCREENSHOT="$picture"
commands_wait_for_make 120 "make screenshot"
size=$(identify -format '%m %wx%h' "$picture" 2>/dev/null) || e2e_fail "no picture at $picture"
[ "$size" = "PNG ${E2E_SCREEN_W}x${E2E_SCREEN_H}" ] || e2e_fail "the picture is '$size'"
git -C "$repo" diff --quiet -- docs/screenshot.png || e2e_fail "docs/screenshot.png was changed"
e2e_log "PASS: $size"
