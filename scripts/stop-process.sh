# shellcheck shell=bash
# Ending a process that a script started, shared by the scripts that start servers and programs:
# sourced, it defines process_alive and stop_process.

# Whether a process runs: an ended one can linger as a zombie until its parent reaps it.
process_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# Ends process $1: TERM (and CONT, so that a stopped process takes it), then KILL once it has not
# ended within $2 milliseconds; reaps it when it is the caller's child.
stop_process() {
  local pid=$1 polls=$(($2 / 50))
  process_alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  kill -CONT "$pid" 2>/dev/null || true
  while ((polls-- > 0)) && process_alive "$pid"; do
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
