#!/usr/bin/env bash
# The program, logged in to the fake messaging server on loopback, receives
# messages from three colleagues at its first login only, and stops; started
# again on the same data folder, it logs in, the server has nothing new, and
# its conversation list holds the stored conversations with their unread
# counts while the messages tab's badge shows the same total. The hidden
# screenshot mode of each run saves the main screen under
# BUILD_DIR/screenshots/stored_conversations/<run>/ and prints the list's
# count, the badge and the list's rows.
# Usage: stored_conversations_restart.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done

shots="$build/screenshots/stored_conversations"
source "$(dirname "$0")/lib/loopback.sh"

"$server_program" --account demo:s3cret-pw --demo-messages-once --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

# One run of the program on the scratch data folder, until its screenshots are taken.
run_program() {
  local name="$1"
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    KORVEXIM_SCREENSHOTS="$shots/$name" KORVEXIM_SCREENSHOTS_UNREAD=6 \
    timeout "$run_hang_seconds" "$program" "$url" >"$work/$name.log" 2>&1 &
  local pid=$!
  track "$pid"
  local status=0
  wait "$pid" || status=$?
  check_program_status "$status" "$work/$name.log" "the $name run"
  grep -q "^screenshots: $shots/$name$" "$work/$name.log" || fail "the $name run took no screenshots"
}

rm -rf "$shots"
run_program first
[ "$(grep -c '^delivered demo messages$' "$work/server.log")" -eq 1 ] || fail "the first login got no messages"
grep -q '^unread: list 6, badge 6$' "$work/first.log" || fail "first run: $(grep '^unread:' "$work/first.log")"

run_program second
[ "$(grep -c '^received USR' "$work/server.log")" -eq 2 ] || fail "the second run did not log in"
[ "$(grep -c '^delivered demo messages$' "$work/server.log")" -eq 1 ] || fail "the second login got messages"
[ "$(grep -c '^received RCM' "$work/server.log")" -eq 6 ] || fail "the second run fetched messages"
grep -q '^unread: list 6, badge 6$' "$work/second.log" ||
  fail "second run, the list and the badge: $(grep '^unread:' "$work/second.log")"
rows="$(grep '^conversation list:' "$work/second.log")"
for row in 'Zhang Wei  (2)' 'Li Na  (3)' 'Chen Jie  (1)'; do
  [[ "$rows" == *"$row"* ]] || fail "the list lacks \"$row\": $rows"
done
for name in first second; do [ -s "$shots/$name/main_messages.png" ] || fail "no $name/main_messages.png"; done

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
echo "ok: after the restart the list holds the three stored conversations, 6 unread, and the badge agrees;"
echo "screenshots in $shots"
