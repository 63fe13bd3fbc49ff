#!/usr/bin/env bash
# ./run's steps (scripts/lib/run_steps.sh) under a signal, in a script that
# uses them as ./run does (its traps call step_signalled, its exit
# stop_step):
# - a step's whole process group ends with the script, at once;
# - a signal that comes while a step starts ends the script as soon as the
#   step is known, and the step with it;
# - a step run to its end (the package install) is left running, the script
#   says so and ends at once, and the step finishes its work.
# Usage: run_steps_stop.sh [BUILD_DIR] (unused: the steps are scripts)
set -euo pipefail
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
  group) run_step bash -c 'sleep 30 & sleep 30 & wait' ;;
  # The signal comes right as the step starts.
  starting)
    hold_signals() {
      signals_held=yes
      kill -TERM $$
    }
    run_step sleep 30
    ;;
  to-its-end) run_step_to_its_end bash -c 'sleep 1; echo finished >"$0"' "$3" ;;
esac
echo "the script ran on"
EOF

# Starts the script in the given way; sets `script`.
start() {
  KVX_STEPS_MARK="$mark" bash "$work/script.sh" "$steps" "$1" "$work/finished" >"$work/script.log" 2>&1 &
  script=$!
}
# Waits up to 5 s until the script's steps run the given number of processes.
wait_for_processes() {
  for _ in $(seq 1 100); do
    [ "$(marked | wc -l)" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "the step did not start"
}
# Fails unless the script ends within 2 s with status 143.
ends_within_2s() {
  local status=0
  for _ in $(seq 1 40); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$script" 2>/dev/null && fail "the script ($1) was still running 2 s after the signal"
  wait "$script" || status=$?
  [ "$status" -eq 143 ] || fail "the script ($1) ended with status $status, not 143"
  ! grep -q "the script ran on" "$work/script.log" || fail "the script ($1) ran on after the signal"
}
# Fails unless nothing the script started is left, after up to 1 s.
nothing_left() {
  for _ in $(seq 1 20); do
    [ -z "$(marked)" ] && return 0
    sleep 0.05
  done
  fail "the script ($1) left these running: $(marked | tr '\n' ' ')"
}

# The script itself, its step's shell and its two sleeps.
start group
wait_for_processes 4
kill -TERM "$script"
ends_within_2s group
nothing_left group
echo "ok: a step's whole process group ends with the script"

start starting
ends_within_2s starting
nothing_left starting
echo "ok: a signal while a step starts ends the script and the step"

start to-its-end
wait_for_processes 2
kill -TERM "$script"
ends_within_2s to-its-end
grep -q "the package install (scripts/setup) goes on until it ends" "$work/script.log" ||
  fail "the script did not say the package install goes on"
[ -n "$(marked)" ] || fail "the step to run to its end was stopped"
for _ in $(seq 1 100); do
  [ -s "$work/finished" ] && break
  sleep 0.05
done
[ "$(cat "$work/finished" 2>/dev/null)" = finished ] || fail "the step to run to its end did not finish"
nothing_left to-its-end
echo "ok: a step run to its end goes on after the script, which says so, and finishes"
