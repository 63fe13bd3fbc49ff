#!/usr/bin/env bash
# The program, offscreen, logged in to the fake messaging server on loopback:
# - SIGHUP (the terminal closed) ends it as SIGTERM does: "exit: 0", status
#   0, no thread of its own left;
# - a second signal during a slow exit cuts the rest of it short once the
#   store's writes are done: its hidden step holds a store write at the
#   exit's start until a signal cuts the exit short; after the second
#   signal the write lands, the process ends long before the hold's limit
#   with status 128 + the second signal's number, and the database is whole.
#   Every signal comes once as the first and once as the second;
# - the same signal twice at once (as `timeout` sends it to the program and
#   then to its process group) is one request: the exit is not cut short.
# Usage: exit_on_signals.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

source "$(dirname "$0")/lib/loopback.sh"

"$server_program" --account demo:s3cret-pw --demo-messages --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

# Starts the program logged in as demo with its folders under $work/$1 and
# the given environment, and waits for its main screen; sets `pid`.
start_online() {
  local name="$1"
  shift
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" "$@" \
    "$program" "$url" >"$work/$name.log" 2>&1 &
  pid=$!
  track "$pid"
  wait_for "$work/$name.log" "^screen: main$" 30
}

# Waits up to the given seconds for the program to end; sets `status`.
wait_for_end() {
  local seconds="$1" what="$2"
  for _ in $(seq 1 $((seconds * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "$what was still running $seconds s on"
  status=0
  wait "$pid" || status=$?
}

start_online hangup
kill -HUP "$pid"
wait_for_end 10 "the program after SIGHUP"
check_program_status "$status" "$work/hangup.log" "the program (after SIGHUP)"

# The two often merge into one before the program sees them: three runs
# show a second one taken for a second request.
for run in 1 2 3; do
  start_online "twice_$run"
  kill -TERM "$pid"
  kill -TERM "$pid"
  wait_for_end 10 "the program after SIGTERM sent twice at once"
  check_program_status "$status" "$work/twice_$run.log" "the program (after SIGTERM sent twice at once, run $run)"
done

for pair in TERM:HUP HUP:INT INT:TERM; do
  first="${pair%:*}" second="${pair#*:}"
  name="second_$second"
  id="exitcheck-$first-$second"
  start_online "$name" KORVEXIM_STORE_WRITE_AT_EXIT="$id"
  kill -"$first" "$pid"
  wait_for "$work/$name.log" "^store write at exit: waiting for a signal$"
  kill -"$second" "$pid"
  # The held write gives up after 30 s: ending well before shows the cut.
  wait_for_end 10 "the program after SIG$first and SIG$second"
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

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
echo "ok: SIGHUP ends the program as SIGTERM does; a second SIGHUP, SIGINT or SIGTERM ends the exit once the store's write is done"
