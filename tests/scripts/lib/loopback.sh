# Sourced by the end-to-end scripts: a scratch folder `work` removed on exit
# with every tracked process killed, failure with the logs of `work`, and
# waits for the programs' steps, each failing only once the step has hung
# (lib/hang_bound.sh: nothing is measured).
# The sanitizer build's leak checker skips the libraries' own leaks, and does
# not follow __tls_get_addr, whose bookkeeping in this runtime misreads a
# thread's TLS block starting 16 bytes past a page and crashes the check's
# tracer at exit (see tests/support/leakcheck/LeakCheckOptions.cpp).
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/lsan.supp:intercept_tls_get_addr=0"
# Every run of the program lists the threads still there after its objects
# are gone ("threads at exit: ..."), and check_program_status reads it.
export KORVEXIM_THREADS_AT_EXIT=1

work="$(mktemp -d)"
tracked_pids=()
cleanup() {
  for p in "${tracked_pids[@]}"; do
    if kill -0 "$p" 2>/dev/null; then kill -KILL "$p" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Kills the process when the script ends, whatever way it ends.
track() { tracked_pids+=("$1"); }

# Ends the script with the message and every log in `work`.
fail() {
  echo "FAIL: $1"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log" .log):"; cat "$log"; }
  done
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/hang_bound.sh"

# Waits for a line matching the pattern in a log, up to the hang bound or
# the given number of seconds.
wait_for() {
  local file="$1" pattern="$2" seconds="${3:-$hang_seconds}"
  until_done "$seconds" grep -q -- "$pattern" "$file" 2>/dev/null || fail "no \"$pattern\" in $file after $seconds s"
}

# Waits for the port file a server writes once it listens, and sets `port`
# from it.
wait_for_port() {
  local file="$1"
  until_done "$hang_seconds" test -s "$file" || fail "the server did not start: no port after $hang_seconds s"
  port="$(cat "$file")"
}

# Whether the process has ended (gone, its status taken by this script).
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits for a process to end; fails when it is still running after the hang bound.
wait_for_end_of() {
  local pid="$1" what="$2"
  until_done "$hang_seconds" process_ended "$pid" || fail "$what was still running $hang_seconds s on"
}

# Waits for a process to end by itself, then collects its status; fails
# when it hangs or ended with an error.
wait_for_exit() {
  local pid="$1" what="$2"
  wait_for_end_of "$pid" "$what"
  wait "$pid" || fail "$what failed"
}

# How a run of the program ended: check_program_status.
source "$(dirname "${BASH_SOURCE[0]}")/program_status.sh"
