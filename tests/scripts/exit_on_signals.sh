#!/usr/bin/env bash
# The program, offscreen, logged in to the fake messaging server on loopback:
# - SIGHUP (the terminal closed) ends it as SIGTERM does: "exit: 0", status
#   0, no thread of its own left;
# - two signals close together, of any kind, are one request: the exit is
#   not cut short. Sent at once: the same signal twice (as `timeout` sends
#   it to the program and then to its process group), SIGINT or SIGHUP and
#   then SIGTERM (as a terminal's Ctrl+C or close reaches the whole
#   foreground group and then ./run's trap sends its own SIGTERM);
# - a second signal after the window of the first
#   (TerminationSignalsWindow) cuts the rest of a slow exit short once the
#   store's writes are done: its hidden step holds a store write at the
#   exit's start until a signal cuts the exit short (the hold has no time of
#   its own: this script's second signal releases it, however late a loaded
#   machine lets that come); the second signal comes a window after the
#   first was handled, the write lands, the process ends with status 128 +
#   the second signal's number, and the database is whole. Every signal
#   comes once as the first and once as the second;
# - a signal the program was started with ignored stays ignored: started
#   through `nohup`, a SIGHUP leaves it running; started as a script's
#   background job without job control (SIGINT ignored), a SIGINT does; a
#   SIGTERM a window later then ends it the orderly way.
# Usage: exit_on_signals.sh BUILD_DIR
set -euo pipefail
# Job control: each program starts with SIGINT at its default (a script's
# background job otherwise starts with SIGINT ignored, and the program
# keeps it so).
set -m

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

source "$(dirname "$0")/lib/loopback.sh"
source "$(dirname "$0")/lib/signal_window.sh"

"$server_program" --account demo:s3cret-pw --demo-messages --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

# Starts the program logged in as demo with its folders under $work/$1 and
# the given environment (or a launcher after it: `nohup`), and waits for its
# main screen; sets `pid`.
start_online() {
  local name="$1"
  shift
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" "$@" \
    "$program" "$url" >"$work/$name.log" 2>&1 &
  pid=$!
  track "$pid"
  wait_for "$work/$name.log" "^screen: main$"
}

# Waits for the program to end; sets `status`.
wait_for_end() {
  wait_for_end_of "$pid" "$1"
  status=0
  wait "$pid" || status=$?
}

# Whether the program's process ignores the signal (its SigIgn mask).
ignores() {
  local mask
  mask="$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$pid/status")"
  (((16#$mask >> ($(kill -l "$1") - 1)) & 1))
}

start_online hangup
kill -HUP "$pid"
wait_for_end "the program after SIGHUP"
check_program_status "$status" "$work/hangup.log" "the program (after SIGHUP)"

# Sent at once, the two reach the program well within its window. The same
# signal twice often merges into one before the program sees it: three
# runs show a second one taken for a second request.
run=0
for pair in TERM:TERM TERM:TERM TERM:TERM INT:TERM HUP:TERM; do
  first="${pair%:*}" second="${pair#*:}"
  run=$((run + 1))
  start_online "twice_$run"
  kill -"$first" "$pid"
  kill -"$second" "$pid"
  wait_for_end "the program after SIG$first and SIG$second at once"
  check_program_status "$status" "$work/twice_$run.log" "the program (after SIG$first and SIG$second at once)"
done
echo "ok: two signals at once, of one kind or two, are one request"

for pair in TERM:HUP HUP:INT INT:TERM; do
  first="${pair%:*}" second="${pair#*:}"
  name="second_$second"
  id="exitcheck-$first-$second"
  start_online "$name" KORVEXIM_STORE_WRITE_AT_EXIT="$id"
  kill -"$first" "$pid"
  # Printed after the first signal was handled: a window from now is a
  # window after it.
  wait_for "$work/$name.log" "^store write at exit: waiting for a signal$"
  sleep "$window"
  kill -0 "$pid" 2>/dev/null || fail "the program ended while its exit's store write waited for a signal"
  kill -"$second" "$pid"
  # The held write waits for this signal and for nothing else.
  wait_for_end "the program after SIG$first and SIG$second"
  expected=$((128 + $(kill -l "$second")))
  [ "$status" -eq "$expected" ] || fail "after SIG$first then SIG$second the status was $status, not $expected"
  grep -q "^exit: cut short by SIG$second once the store's writes were done$" "$work/$name.log" ||
    fail "SIG$second during the exit did not cut it short"
  db="$work/$name/data/KorvexIM/demo/QZIMDatabase.sqlite"
  [ "$(sqlite3 "$db" "PRAGMA integrity_check;")" = ok ] || fail "the database is damaged after SIG$second"
  content="$(sqlite3 "$db" "SELECT Content FROM Message WHERE MessageID = '$id';")"
  [ "$content" = "written after a signal cut the exit short" ] ||
    fail "the store write running at SIG$second did not land: '$content'"
done
echo "ok: a second SIGHUP, SIGINT or SIGTERM a window after the first ends the exit once the store's write is done"

# Started with the signal ignored: it is still ignored once the program
# runs, the signal leaves it running, and a SIGTERM a window later is the
# first request (had the signal started the exit, the SIGTERM would cut it
# short, or the program would be gone).
for case in HUP:nohup INT:job; do
  signal="${case%:*}" how="${case#*:}"
  name="ignored_$signal"
  if [ "$how" = nohup ]; then
    start_online "$name" nohup
  else
    set +m
    start_online "$name"
    set -m
  fi
  ignores "$signal" || fail "started with SIG$signal ignored ($how), the program handles it"
  kill -"$signal" "$pid"
  sleep "$window"
  kill -0 "$pid" 2>/dev/null || fail "started with SIG$signal ignored ($how), the program ended after a SIG$signal"
  kill -TERM "$pid"
  wait_for_end "the program after SIG$signal, ignored, and SIGTERM"
  check_program_status "$status" "$work/$name.log" "the program (started with SIG$signal ignored, after SIG$signal and SIGTERM)"
done
echo "ok: started with SIGHUP ignored (nohup) or SIGINT ignored (a script's job), the program keeps running after it"

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
echo "ok: SIGHUP ends the program as SIGTERM does"
