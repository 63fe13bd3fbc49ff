# Sourced by the scripts that run the program (lib/loopback.sh, the stop
# check of ./run): how a run of it ended. The sourcing script defines
# `fail MESSAGE`, which ends it.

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

# Whether the log shows the leak checker's tracer crashing, and nothing
# else going wrong after the program's clean end: the tracer (the process
# that stops the threads while the checker looks) prints "Tracer caught
# signal" when it crashes, and the checker then gives up with its fatal
# error. The checker's other fatal errors (it could not start or wait for
# its tracer, or attach to a thread) and any leak it reports are faults.
leak_checker_tracer_crashed() {
  local log="$1"
  grep -q 'Tracer caught signal [0-9]*: addr=' "$log" &&
    grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
    ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$log"
}

# Fails unless a run of the program ended well: its last line "exit: 0",
# no thread it started still there after its objects were gone, and status
# 0 - or, that far, only the leak checker's tracer crashed afterwards (a
# fault of the checker, seen after every thread of the program was gone;
# the run then had no leak check). Such a run passes, and is named in the
# file KVX_TOLERATED names, which ./test lists on its last line. Any other
# ending fails, the checker's other fatal errors and the leaks it reports
# too.
check_program_status() {
  local status="$1" log="$2" what="$3" left
  grep -q '^exit: 0$' "$log" || fail "$what did not say \"exit: 0\" (status $status)"
  left="$(threads_left_over "$log")"
  [ -z "$left" ] || fail "$what left threads running at its end: $left"
  [ "$status" -eq 0 ] && return 0
  if leak_checker_tracer_crashed "$log"; then
    local name
    name="$(basename "$0" .sh)"
    echo "tolerated: $what ended with exit 0 and no thread of its own; then the leak checker's tracer crashed (status $status)"
    if [ -n "${KVX_TOLERATED:-}" ]; then echo "$name: $what (status $status)" >>"$KVX_TOLERATED"; fi
    return 0
  fi
  fail "$what exited with status $status"
}
