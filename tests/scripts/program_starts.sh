#!/usr/bin/env bash
# The program starts offscreen with its folders in temporary places, stays up,
# and leaves with status 0 soon after SIGTERM.
# Usage: program_starts.sh BUILD_DIR
set -euo pipefail

program="$1/app/korvexim"
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }

source "$(dirname "$0")/lib/loopback.sh"

QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  "$program" >"$work/program.log" 2>&1 &
pid=$!
track "$pid"

# Started: the offscreen platform is loaded and the main thread sleeps in its
# event loop. Polled with a deadline; nothing is measured.
started=""
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the program ended during start-up"; }
  if grep -q "libqoffscreen" "/proc/$pid/maps" 2>/dev/null &&
     [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = "S" ]; then
    started=yes
    break
  fi
  sleep 0.1
done
[ -n "$started" ] || fail "the program did not reach its event loop"

# Still up once started.
for _ in 1 2 3 4 5; do
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the program ended after starting"; }
  sleep 0.1
done

kill -TERM "$pid"
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program was still running 10 s after SIGTERM"
pid=""
check_program_status "$status" "$work/program.log" "the program (after SIGTERM)"
echo "ok: started, stayed up and left with status 0 on SIGTERM"
