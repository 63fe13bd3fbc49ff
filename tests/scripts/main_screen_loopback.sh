#!/usr/bin/env bash
# The program, logged in to the fake messaging server on loopback through a
# hand-off URL, receives the server's demo messages ("NTE" "NMSG", its "RCM",
# the reply, its "ACK"), stores each message and its conversation in the
# account's "QZIMDatabase.sqlite", and shows the main screen with their unread
# count. Its hidden screenshot mode saves the main screen on each tab and with
# the slide menu open under BUILD_DIR/screenshots/main_screen/ for a person
# to look at, then quits.
# Usage: main_screen_loopback.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
tests_dir="$(cd "$(dirname "$0")/.." && pwd)"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

shots="$build/screenshots/main_screen"
work="$(mktemp -d)"
server_pid="" client_pid=""
cleanup() {
  for p in "$client_pid" "$server_pid"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then kill -KILL "$p" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  for log in server client; do
    [ -f "$work/$log.log" ] && { echo "--- $log:"; cat "$work/$log.log"; }
  done
  exit 1
}

"$server_program" --account demo:s3cret-pw --demo-messages --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 200); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || fail "the fake server did not start"
port="$(cat "$work/port")"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

rm -rf "$shots"
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  KORVEXIM_SCREENSHOTS="$shots" KORVEXIM_SCREENSHOTS_UNREAD=6 \
  LSAN_OPTIONS="suppressions=$tests_dir/lsan.supp" \
  timeout 60 "$program" "$url" >"$work/client.log" 2>&1 &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"

grep -q "^screen: main$" "$work/client.log" || fail "the main screen did not come"
grep -q "^screenshots: $shots$" "$work/client.log" || fail "no screenshots line"
for name in main_messages main_contacts main_documents main_settings slide_menu_open; do
  [ -s "$shots/$name.png" ] || fail "no $name.png"
done

# Each message was fetched and acknowledged.
[ "$(grep -c '^received RCM DEMO-1-' "$work/server.log")" -eq 6 ] || fail "the client did not fetch the six messages"
[ "$(grep -c '^received ACK ACK-DEMO-1-' "$work/server.log")" -eq 6 ] || fail "the client did not acknowledge the six messages"

db="$work/home/data/KorvexIM/demo/QZIMDatabase.sqlite"
[ -s "$db" ] || fail "no account database"
query() { sqlite3 -readonly "$db" "$1" || fail "cannot query: $1"; }
[ "$(query "SELECT COUNT(*) FROM Message WHERE MessageID LIKE 'DEMO-1-%';")" -eq 6 ] || fail "the messages are not stored"
[ "$(query "SELECT COUNT(*) FROM Message WHERE MessageID = 'DEMO-1-3' AND ConversationID = 'chenjie' AND Direction = 0 AND Content LIKE '%Lunch at noon?%';")" -eq 1 ] ||
  fail "the message from chenjie is not stored as received"
conversations="$(query "SELECT ConversationID || ':' || UnreadMsgCount FROM Conversation ORDER BY ConversationID;" | tr '\n' ' ')"
[ "$conversations" = "chenjie:1 lina:3 zhangwei:2 " ] || fail "stored conversations: $conversations"

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""
echo "ok: six messages received and stored in three conversations; screenshots in $shots:"
ls "$shots"
