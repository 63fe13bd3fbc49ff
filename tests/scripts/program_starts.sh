#!/usr/bin/env bash
# The program starts offscreen with its folders in temporary places, stays up,
# and leaves with status 0 after SIGTERM.
# Usage: program_starts.sh BUILD_DIR
set -euo pipefail

program="$1/app/korvexim"
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }

source "$(dirname "$0")/lib/loopback.sh"

QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  "$program" >"$work/program.log" 2>&1 &
pid=$!
track "$pid"

# Whether the process catches the signal (its SigCgt mask): its handler is
# in place, so the signal asks for the orderly exit instead of ending the
# process at once by the default action.
catches() {
  local mask
  mask="$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)"
  [ -n "$mask" ] && (((16#$mask >> ($(kill -l "$1") - 1)) & 1))
}

# Started: SIGTERM is caught, the offscreen platform is loaded and the main
# thread sleeps in its event loop (or the program has ended). Polled until
# the hang bound; nothing is measured.
started_or_ended() {
  ! kill -0 "$pid" 2>/dev/null && return 0
  catches TERM &&
    grep -q "libqoffscreen" "/proc/$pid/maps" 2>/dev/null &&
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = "S" ]
}
until_done "$hang_seconds" started_or_ended || fail "the program did not reach its event loop after $hang_seconds s"
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the program ended during start-up"; }

# Still up once started.
for _ in 1 2 3 4 5; do
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the program ended after starting"; }
  sleep 0.1
done

kill -TERM "$pid"
wait_for_end_of "$pid" "the program (after SIGTERM)"
status=0
wait "$pid" || status=$?
pid=""
check_program_status "$status" "$work/program.log" "the program (after SIGTERM)"
echo "ok: started, stayed up and left with status 0 on SIGTERM"
