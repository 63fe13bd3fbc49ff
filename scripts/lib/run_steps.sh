# Sourced by ./run: long steps (the package check, the configuration, the
# build) that a signal to the script stops at once. Bash runs a trap only
# after the command in the foreground has ended, so `run_step CMD...` runs the
# command in the background and waits for it (a trapped signal ends the wait
# at once); `stop_step`, called from the script's trap, ends the step and
# everything it started (cmake, ninja, the compilers; apt-get under sudo),
# asking first and killing what is left after 1.5 s.

step_pid=""

run_step() {
  "$@" &
  step_pid=$!
  local status=0
  wait "$step_pid" || status=$?
  step_pid=""
  return "$status"
}

# The PIDs of a process's children, their children, and so on.
step_descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    echo "$child"
    step_descendants "$child"
  done
}

# Whether a process still runs (an ended one may wait, a zombie, to be reaped).
step_alive() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" && [ "${state:0:1}" != Z ]
}

stop_step() {
  [ -n "$step_pid" ] || return 0
  local all p alive
  # The whole tree at once: a parent told first could start new children.
  all="$step_pid $(step_descendants "$step_pid")"
  step_pid=""
  # shellcheck disable=SC2086
  kill -TERM $all 2>/dev/null || true
  for _ in $(seq 1 30); do
    alive=""
    for p in $all; do step_alive "$p" && alive="$alive $p"; done
    [ -z "$alive" ] && return 0
    sleep 0.05
  done
  # shellcheck disable=SC2086
  kill -KILL $alive 2>/dev/null || true
}
