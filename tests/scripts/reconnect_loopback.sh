#!/usr/bin/env bash
# The program, logged in to the fake messaging server on loopback through a
# hand-off URL, survives the server resetting the connection (RST) and then
# closing it and refusing connections for 10 s: each time it logs in again by
# itself, says "Connected" only for an accepted login, and fetches
# and stores the messages the server announces afterwards. The hand-off's
# password is not in the program's command line (/proc/<pid>/cmdline).
# About 50 s when all goes well; each wait fails only once its step has hung.
# Usage: reconnect_loopback.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

source "$(dirname "$0")/lib/loopback.sh"

# After each login the server announces six messages ("DEMO-<login>-<n>").
# Each loss comes 4 s after the client asked for the directory, which it
# does once its account is open: its login is announced 1.5 s after that,
# however slow the build.
cat > "$work/script" <<'SCRIPT'
expect USR
expect LGV
wait 4
reset
expect USR
expect LGV
wait 4
close
refuse
wait 10
listen
SCRIPT

"$server_program" --script "$work/script" --account demo:s3cret-pw --demo-messages --port-file "$work/port" \
  >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  "$program" "$url" >"$work/client.log" 2>&1 &
client_pid=$!
track "$client_pid"

logins() { grep -c '^received USR ' "$work/server.log" || true; }
successes() { grep -c '^status bar: Connected$' "$work/client.log" || true; }
# "Connected" never runs ahead of the logins the server accepted.
check_successes() {
  local s l
  s="$(successes)"
  l="$(logins)"
  [ "$s" -le "$l" ] || fail "\"Connected\" $s times for $l logins"
}
at_least_successes() { [ "$(successes)" -ge "$1" ]; }
at_least_logins() { [ "$(logins)" -ge "$1" ]; }
wait_for_successes() {  # count
  until_done "$hang_seconds" at_least_successes "$1" || fail "\"Connected\" not $1 times after $hang_seconds s"
}
wait_for_logins() {  # count
  until_done "$hang_seconds" at_least_logins "$1" || fail "no login number $1 after $hang_seconds s"
}

wait_for "$work/client.log" "^status bar: Connected$"
tr '\0' ' ' <"/proc/$client_pid/cmdline" >"$work/cmdline"
grep -q "s3cret-pw" "$work/cmdline" && fail "the password is in the command line: $(cat "$work/cmdline")"
grep -q "korvexim" "$work/cmdline" || fail "cannot read the command line"

# The reset comes 4 s after the first login; the second login 3 s after it.
wait_for_logins 2
check_successes
# The messages announced after it are fetched and acknowledged (stored: checked at the end).
wait_for "$work/server.log" "^received ACK ACK-DEMO-2-6$"

# 4 s later the server closes and refuses for 10 s; the client's retries back
# off from 3 s, so the third login comes within about 25 s of the close.
wait_for "$work/server.log" "^listening again$"
# While the server refused, the status line told the loss, never a login.
check_successes
wait_for_logins 3
wait_for "$work/server.log" "^received ACK ACK-DEMO-3-6$"
[ "$(grep -c '^status bar: Disconnected from the server$' "$work/client.log")" -eq 2 ] || fail "not two losses noticed"
# The login announcement comes 1.5 s after the reply.
wait_for_successes 3
check_successes

kill -TERM "$client_pid"
status=0
wait "$client_pid" || status=$?
check_program_status "$status" "$work/client.log" "the program (after SIGTERM)"
db="$work/home/data/KorvexIM/demo/QZIMDatabase.sqlite"
for login in 2 3; do
  stored="$(sqlite3 -readonly "$db" "SELECT COUNT(*) FROM Message WHERE MessageID LIKE 'DEMO-$login-%';")" ||
    fail "cannot read the account database"
  [ "$stored" -eq 6 ] || fail "$stored of the six messages announced after login $login were stored"
done
if grep -q 'runtime error\|ERROR: [A-Za-z]*Sanitizer' "$work/client.log" "$work/server.log"; then fail "sanitizer report"; fi
echo "ok: logged in again after a reset and after 10 s of refused connections; messages after each stored"
