#!/usr/bin/env bash
# ./run's steps (scripts/lib/run_steps.sh) under a signal, in a script that
# uses them as ./run does (its traps call step_signalled, its exit
# stop_step):
# - a step's whole process group ends with the script, at once;
# - a signal that comes while a step starts ends the script as soon as the
#   step is known, and the step with it;
# - a step run to its end (the package install) is left running, the script
#   says so and ends at once, and the step finishes its work.
# The steps run until this check lets them go (or ends them), so a script
# under test is still running when it is signalled; one that ended before
# its signal is a fault, named as such.
# Usage: run_steps_stop.sh [BUILD_DIR] (unused: the steps are scripts)
set -euo pipefail
source "$(dirname "$0")/lib/hang_bound.sh"
steps="$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/run_steps.sh"
work="$(mktemp -d)"
mark="$work"
cleanup() {
  local p
  for p in $(marked); do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The running processes the script under test started (they carry the mark).
marked() {
  local environ pid state
  for environ in $(grep -lsxzF "KVX_STEPS_MARK=$mark" /proc/[0-9]*/environ); do
    pid="${environ#/proc/}"
    pid="${pid%/environ}"
    state="$(ps -o stat= -p "$pid" 2>/dev/null)" || continue
    [ "${state:0:1}" = Z ] || echo "$pid"
  done
}
fail() {
  echo "FAIL: $1"
  [ -f "$work/script.log" ] && cat "$work/script.log"
  exit 1
}

cat >"$work/script.sh" <<'EOF'
set -euo pipefail
source "$1"
trap stop_step EXIT
trap 'step_signalled 143' TERM
case "$2" in
  group) run_step bash -c 'sleep infinity & sleep infinity & wait' ;;
  # The signal comes right as the step starts.
  starting)
    hold_signals() {
      signals_held=yes
      kill -TERM $$
    }
    run_step sleep infinity
    ;;
  # Finishes once the check has made the file "$4".
  to-its-end) run_step_to_its_end bash -c 'until [ -e "$1" ]; do sleep 0.05; done; echo finished >"$0"' "$3" "$4" ;;
esac
echo "the script ran on"
EOF

# Starts the script in the given way; sets `script`.
start() {
  KVX_STEPS_MARK="$mark" bash "$work/script.sh" "$steps" "$1" "$work/finished" "$work/go" >"$work/script.log" 2>&1 &
  script=$!
}
running() { kill -0 "$script" 2>/dev/null; }
ended() { ! running; }
at_least() { [ "$(marked | wc -l)" -ge "$1" ]; }
none_left() { [ -z "$(marked)" ]; }
# Waits until the script's steps run the given number of processes.
wait_for_processes() {
  until_done "$hang_seconds" at_least "$1" || fail "the step did not start ($hang_seconds s)"
}
# Sends SIGTERM to the script, which must still be running.
signal_script() {
  running || fail "the script ($1) had ended before its signal"
  kill -TERM "$script"
}
# Fails unless the script ends, with status 143.
ends() {
  local status=0
  until_done "$hang_seconds" ended || fail "the script ($1) was still running $hang_seconds s after the signal"
  wait "$script" || status=$?
  [ "$status" -eq 143 ] || fail "the script ($1) ended with status $status, not 143"
  ! grep -q "the script ran on" "$work/script.log" || fail "the script ($1) ran on after the signal"
}
# Fails unless nothing the script started is left.
nothing_left() {
  until_done "$hang_seconds" none_left || fail "the script ($1) left these running: $(marked | tr '\n' ' ')"
}

# The script itself, its step's shell and its two sleeps.
start group
wait_for_processes 4
signal_script group
ends group
nothing_left group
echo "ok: a step's whole process group ends with the script"

start starting
ends starting
nothing_left starting
echo "ok: a signal while a step starts ends the script and the step"

start to-its-end
wait_for_processes 2
signal_script to-its-end
ends to-its-end
grep -q "the package install (scripts/setup) goes on until it ends" "$work/script.log" ||
  fail "the script did not say the package install goes on"
[ -n "$(marked)" ] || fail "the step to run to its end was stopped"
touch "$work/go"
until_done "$hang_seconds" test -s "$work/finished" || true
[ "$(cat "$work/finished" 2>/dev/null)" = finished ] || fail "the step to run to its end did not finish"
nothing_left to-its-end
echo "ok: a step run to its end goes on after the script, which says so, and finishes"
