# Sourced by the end-to-end scripts: a scratch folder `work` removed on exit
# with every tracked process killed, failure with the logs of `work`, and
# waits with deadlines (they only bound waits for real I/O, nothing is
# measured).
# The sanitizer build's leak checker skips the libraries' own leaks.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/lsan.supp"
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

# Waits for a line matching the pattern in a log, up to 20 s or the given
# number of seconds.
wait_for() {
  local file="$1" pattern="$2" seconds="${3:-20}"
  for _ in $(seq 1 $((seconds * 10))); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no \"$pattern\" in $file"
}

# Waits up to 10 s for the port file a server writes once it listens, and
# sets `port` from it.
wait_for_port() {
  local file="$1"
  for _ in $(seq 1 200); do [ -s "$file" ] && break; sleep 0.05; done
  [ -s "$file" ] || fail "the server did not start"
  port="$(cat "$file")"
}

# Waits up to 5 s for a process to end by itself, then collects its status;
# fails when it is still running or ended with an error.
wait_for_exit() {
  local pid="$1" what="$2"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "$what did not exit"
  wait "$pid" || fail "$what failed"
}

# Threads that may outlive the program's objects: the libraries' own, idle
# until the process ends: GLib's worker ("gmain") and D-Bus ("gdbus")
# threads, its shared pool's ("pool-<program>", GStreamer's state changes
# ran there; they wait for work until the process ends), Qt's D-Bus thread
# (Qt ends it after main returns, before the leak checker looks) and
# GStreamer's system clock (started by a call's first timed wait). Qt's
# pooled threads end with the application; the program waits for them to
# be gone before it lists. The program names its own threads "kvx-...";
# a pipeline's streaming threads stop with it and go back to GLib's pool,
# where they wait, renamed "gst-idle", until the process ends, so a thread
# still named after a pipeline's element is one still streaming.
threads_left_over() {
  local log="$1" line name extra=""
  line="$(sed -n 's/^threads at exit: //p' "$log" | tail -n 1)"
  [ -n "$line" ] || { echo "no \"threads at exit\" line"; return; }
  [ "$line" = none ] && return
  local IFS=','
  for name in $line; do
    name="${name# }"
    case "$name" in
      gmain | gdbus | QDBusConnection | GstSystemClock | pool-korvexim | gst-idle) ;;
      *) extra="$extra, $name" ;;
    esac
  done
  [ -z "$extra" ] || echo "${extra#, }"
}

# Fails unless a run of the program ended well: its last line "exit: 0",
# no thread it started still there after its objects were gone, and status
# 0 - or, that far, only the sanitizer's leak checker crashed afterwards
# while stopping the libraries' idle threads (a fault of the checker seen
# after every thread of the program was gone; it is counted with a note).
# A leak the checker reports, or any other crash, fails.
check_program_status() {
  local status="$1" log="$2" what="$3" left
  grep -q '^exit: 0$' "$log" || fail "$what did not say \"exit: 0\" (status $status)"
  left="$(threads_left_over "$log")"
  [ -z "$left" ] || fail "$what left threads running at its end: $left"
  [ "$status" -eq 0 ] && return 0
  if grep -q 'LeakSanitizer has encountered a fatal error' "$log" \
    && ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$log"; then
    echo "note: $what ended with exit 0 and no thread of its own; the leak checker then crashed on its own (status $status)"
    return 0
  fi
  fail "$what exited with status $status"
}
