#!/usr/bin/env bash
# The program logs in to the fake messaging server on loopback through a
# hand-off URL: it sends "USR", answers the server's "SCL" with "3", makes the
# account's folders and database, keeps the password out of its preferences
# file, hands a second start's URL to itself, sends its heartbeat ("CCL",
# 20 s after going online; its timing is tested on the virtual clock, here
# it is only seen to leave), and leaves with status 0 on SIGTERM.
# Usage: client_login_loopback.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done

source "$(dirname "$0")/lib/loopback.sh"

# Becomes the program (run it in a subshell or in the background).
run_client() {  # data-home log [args...]
  local home="$1" log="$2"
  shift 2
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    exec "$program" "$@" >"$work/$log.log" 2>&1
}

"$server_program" --account demo:s3cret-pw --check-after-login --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

run_client "$work/home" client "$url" --timing &
client_pid=$!
track "$client_pid"
wait_for "$work/server.log" "^received USR L ATEN demo "
wait_for "$work/server.log" "^received SCL 3$"
wait_for "$work/client.log" "^status bar: Connected$"
grep -q "^screen: main$" "$work/client.log" || fail "the main screen did not come"
grep "^timing:" "$work/client.log" || fail "no timing line"
for d in "" /Document /Avatar /File; do
  [ -d "$work/home/data/KorvexIM/demo$d" ] || fail "no account folder demo$d"
done
[ -s "$work/home/data/KorvexIM/demo/QZIMDatabase.sqlite" ] || fail "no account database"
if grep -rq "s3cret-pw" "$work/home/config" "$work/home/data" 2>/dev/null; then fail "the password was written in the clear"; fi

# A second start for the same data folder hands its URL over and leaves.
(run_client "$work/home" second "$url") || fail "the second start failed"
grep -q "^handed over:" "$work/second.log" || fail "the second start did not hand over"
kill -0 "$client_pid" || fail "the first program ended"

# Another data folder runs its own program.
run_client "$work/other" other &
other_pid=$!
track "$other_pid"
wait_for "$work/other.log" "^screen: login$"
grep -q "^handed over:" "$work/other.log" && fail "a program for another data folder handed over"
kill -TERM "$other_pid"
status=0
wait "$other_pid" || status=$?
check_program_status "$status" "$work/other.log" "the other data folder's program (after SIGTERM)"

wait_for "$work/server.log" "^received CCL"

kill -TERM "$client_pid"
status=0
wait "$client_pid" || status=$?
check_program_status "$status" "$work/client.log" "the program (after SIGTERM)"
echo "ok: logged in, answered SCL, made the account's folders and database, sent its heartbeat, left on SIGTERM"
