#!/usr/bin/env bash
# Every `make <target>` the README names is a target of the Makefile, so a reader never types a
# command that does not exist.
#
# Usage: tests/commands/check-readme-commands.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES

targets=$(grep -o '`make [a-z][a-z-]*[^`]*`' "$repo/README.md" | awk '{ print $2 }' | tr -d '`' | sort -u)
[ -n "$targets" ] || { echo "check-readme-commands: the README names no make command" >&2; exit 1; }
status=0
for target in $targets; do
  # -n prints what the target would run and runs nothing; a missing target is an error.
  if make -n -C "$repo" "$target" BUILD=/nonexistent/build >/dev/null 2>&1; then
    echo "make $target: a target of the Makefile"
  else
    echo "check-readme-commands: the README names 'make $target', which the Makefile does not have" >&2
    status=1
  fi
done
exit "$status"
