# Sourced by ./run: long steps (the package check and install, the
# configuration, the build) that a signal to the script ends at once. Bash
# runs a trap only after the command in the foreground has ended, so a step
# runs in the background and the script waits for it (a trapped signal ends
# the wait at once). The script's traps call `step_signalled STATUS` in
# place of `exit STATUS`, and its exit calls `stop_step`:
# - `run_step CMD...` starts the command in a session, so a process group,
#   of its own: cmake and ninja are in it, and ninja, signalled, signals
#   each compile job's own group. Stopping the step is one signal to its
#   group (no walk of its processes: the stop takes the same time however
#   large the build), then, for what is left after 1.5 s, one KILL.
# - `run_step_to_its_end CMD...` is for the package install: it stays in the
#   script's group (sudo may ask for a password in the terminal), and
#   stopping the script leaves it running to its end, saying so (a package
#   install cut short can leave dpkg half done; scripts/setup runs apt-get
#   in a session of its own, out of reach of the terminal's Ctrl+C).
# Between `hold_signals` and `release_signals` a signal waits, then ends the
# script: what starts in between (a step, the client) is known first, so
# nothing is ever left running unseen.

step_pid=""
step_left_to_end=""
signals_held=""
held_signal_status=""

# From the script's signal traps: exits with the status, or, while signals
# are held, once they are released.
step_signalled() {
  if [ -n "$signals_held" ]; then
    held_signal_status="$1"
    return 0
  fi
  exit "$1"
}

hold_signals() { signals_held=yes; }

release_signals() {
  signals_held=""
  [ -z "$held_signal_status" ] || exit "$held_signal_status"
}

# Runs the command as a step; returns its status.
run_step() {
  step_begin "$@"
}

run_step_to_its_end() {
  step_begin --to-its-end "$@"
}

step_begin() {
  local to_its_end=""
  if [ "$1" = --to-its-end ]; then
    to_its_end=yes
    shift
  fi
  hold_signals
  if [ -n "$to_its_end" ]; then
    "$@" &
  else
    # Not a group leader (a background job of a script without job
    # control), so setsid makes the session in place: the step's PID is its
    # group's ID.
    setsid "$@" &
  fi
  step_pid=$!
  step_left_to_end="$to_its_end"
  release_signals
  local status=0
  wait "$step_pid" || status=$?
  step_pid=""
  return "$status"
}

stop_step() {
  [ -n "$step_pid" ] || return 0
  local group="$step_pid"
  step_pid=""
  if [ -n "$step_left_to_end" ]; then
    # Out of the script's jobs: neither signalled nor waited for.
    disown "$group" 2>/dev/null || true
    kill -0 "$group" 2>/dev/null &&
      echo "./run: the package install (scripts/setup) goes on until it ends; ./run stops now and leaves it to end"
    return 0
  fi
  # A step signalled as it starts may not have made its group yet: then
  # the process itself, which has started nothing yet.
  kill -TERM -- "-$group" 2>/dev/null || kill -TERM "$group" 2>/dev/null || return 0
  for _ in $(seq 1 30); do
    kill -0 -- "-$group" 2>/dev/null || kill -0 "$group" 2>/dev/null || return 0
    # The terminal's Ctrl+C ends the sleep too: the stop goes on.
    sleep 0.05 || true
  done
  kill -KILL -- "-$group" 2>/dev/null || kill -KILL "$group" 2>/dev/null || true
}
