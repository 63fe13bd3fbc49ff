#!/usr/bin/env bash
# The program, offscreen, logged in to the fake messaging server on loopback
# with the demo's messages, opens zhangwei's conversation from the
# conversation list, types a text into the chat's real input and taps Send
# (its hidden chat mode does what a person would). The server receives the
# "MSG" addressed to zhangwei and confirms it; the row shows it sent, and the
# account's store holds it as a sent, confirmed message of that conversation.
# The window is saved as BUILD_DIR/screenshots/chat_send/chat_sent.png.
# Usage: chat_send_loopback.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

shots="$build/screenshots/chat_send"
source "$(dirname "$0")/lib/loopback.sh"

"$server_program" --account demo:s3cret-pw --demo-messages --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"
text="Room 3 B is fine, see you at 10:00"

rm -rf "$shots"
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  KORVEXIM_CHAT_SEND="zhangwei|$text" KORVEXIM_CHAT_SHOTS="$shots" \
  timeout "$run_hang_seconds" "$program" "$url" >"$work/client.log" 2>&1 &
client_pid=$!
track "$client_pid"
status=0
wait "$client_pid" || status=$?
check_program_status "$status" "$work/client.log" "the program"

grep -q "^chat: opened zhangwei$" "$work/client.log" || fail "the chat was not opened from the list"
id="$(sed -n 's/^chat: sent \([0-9A-F]\{32\}\)$/\1/p' "$work/client.log")"
[ -n "$id" ] || fail "no message was sent from the chat's input"
grep -q "^chat: confirmed $id$" "$work/client.log" || fail "the row did not show the message sent"
[ -s "$shots/chat_sent.png" ] || fail "no chat_sent.png"

# The server got one chat message, addressed to zhangwei.
[ "$(grep -c '^received MSG ' "$work/server.log")" -eq 1 ] || fail "the server did not receive one MSG"
grep -q '^received MSG zhangwei' "$work/server.log" || fail "the MSG is not addressed to zhangwei"

db="$work/home/data/KorvexIM/demo/QZIMDatabase.sqlite"
[ -s "$db" ] || fail "no account database"
query() { sqlite3 -readonly "$db" "$1" || fail "cannot query: $1"; }
row="$(query "SELECT ConversationID || '|' || Direction || '|' || Status FROM Message WHERE MessageID = '$id';")"
[ "$row" = "zhangwei|1|1" ] || fail "stored message: '$row'"
[ "$(query "SELECT COUNT(*) FROM Message WHERE MessageID = '$id' AND Content LIKE '%Room 3 B is fine%';")" -eq 1 ] ||
  fail "the stored message does not hold the text"

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
echo "ok: a text typed into zhangwei's chat was sent, confirmed and stored ($id); picture in $shots"
