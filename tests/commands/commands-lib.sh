#!/usr/bin/env bash
# Shared steps of the tests that run the README's make commands as a user types them: from a
# shell of their own, not from the make that runs the suite, so none of its settings leak in.

# The suite may run inside `make test`: its jobserver and flags are not the user's.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES

# Runs `make` with the arguments in the background, in a process group of its own whose leader
# is E2E_APP, so that what it started can be ended with it.
commands_start_make() {
  setsid make "$@" >"$E2E_WORK/program.log" 2>&1 &
  E2E_APP=$!
  e2e_pids+=("$E2E_APP")
}

# Ends what the last make started, then what the test started (the EXIT trap).
commands_cleanup() {
  [ -z "${E2E_APP:-}" ] || kill -TERM -- "-$E2E_APP" 2>/dev/null || true
  e2e_cleanup
}

# Waits up to `seconds` for the make started last and fails unless it ended with status 0.
commands_wait_for_make() {
  local seconds=$1 what=$2 status=0
  e2e_wait_for "$seconds" eval '! e2e_program_running' || e2e_fail "$what did not end within $seconds s"
  wait "$E2E_APP" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "$what ended with status $status"
}
