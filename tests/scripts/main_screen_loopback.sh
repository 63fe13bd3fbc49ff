#!/usr/bin/env bash
# The program, logged in to the fake messaging server on loopback through a
# hand-off URL, receives the server's demo messages ("NTE" "NMSG", its "RCM",
# the reply, its "ACK"), stores each message and its conversation in the
# account's "QZIMDatabase.sqlite", and shows the main screen with their unread
# count; the server serves tests/data/contacts_directory.txt, which the
# contacts tab lists. Its hidden screenshot mode saves the main screen on each tab and with
# the slide menu open, a colleague's contact details, the own work
# information editor, the groups page and a group's settings and members
# under BUILD_DIR/screenshots/main_screen/ for a person to look at, then quits.
# Usage: main_screen_loopback.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
# The alert sounds ship beside the program.
for sound in NewMsg calling; do
  [ "$(head -c 3 "$build/app/sounds/$sound.mp3" 2>/dev/null)" = "ID3" ] || { echo "FAIL: no $sound.mp3 beside the program"; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

shots="$build/screenshots/main_screen"
source "$(dirname "$0")/lib/loopback.sh"

"$server_program" --account demo:s3cret-pw --demo-messages --directory "$(dirname "$0")/../data/contacts_directory.txt" \
  --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

rm -rf "$shots"
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  KORVEXIM_SCREENSHOTS="$shots" KORVEXIM_SCREENSHOTS_UNREAD=6 \
  timeout "$run_hang_seconds" "$program" "$url" >"$work/client.log" 2>&1 &
client_pid=$!
track "$client_pid"
status=0
wait "$client_pid" || status=$?
check_program_status "$status" "$work/client.log" "the program"

grep -q "^screen: main$" "$work/client.log" || fail "the main screen did not come"
grep -q "^screenshots: $shots$" "$work/client.log" || fail "no screenshots line"
for name in main_messages main_contacts main_documents main_settings slide_menu_open contact_details work_information \
  contacts_groups group_settings group_members; do
  [ -s "$shots/$name.png" ] || fail "no $name.png"
done

# Each message was fetched and acknowledged.
[ "$(grep -c '^received RCM DEMO-1-' "$work/server.log")" -eq 6 ] || fail "the client did not fetch the six messages"
[ "$(grep -c '^received ACK ACK-DEMO-1-' "$work/server.log")" -eq 6 ] || fail "the client did not acknowledge the six messages"

# The organisation, the personal roster and the groups were listed.
for line in "received LSV" "received LIM 4 12" "received LIM 4 7" "received LGV"; do
  grep -q "^$line\$" "$work/server.log" || fail "the client did not ask: $line"
done

db="$work/home/data/KorvexIM/demo/QZIMDatabase.sqlite"
[ -s "$db" ] || fail "no account database"
query() { sqlite3 -readonly "$db" "$1" || fail "cannot query: $1"; }
[ "$(query "SELECT COUNT(*) FROM Message WHERE MessageID LIKE 'DEMO-1-%';")" -eq 6 ] || fail "the messages are not stored"
[ "$(query "SELECT COUNT(*) FROM Message WHERE MessageID = 'DEMO-1-3' AND ConversationID = 'chenjie' AND Direction = 0 AND Content LIKE '%Lunch at noon?%';")" -eq 1 ] ||
  fail "the message from chenjie is not stored as received"
conversations="$(query "SELECT ConversationID || ':' || UnreadMsgCount FROM Conversation ORDER BY ConversationID;" | tr '\n' ' ')"
[ "$conversations" = "chenjie:1 lina:3 zhangwei:2 " ] || fail "stored conversations: $conversations"
[ "$(query "SELECT COUNT(*) FROM OrgUserRelationship WHERE OrgID = '12_4';")" -ge 1 ] || fail "the organisation is not stored"

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
echo "ok: six messages received and stored in three conversations; screenshots in $shots:"
ls "$shots"
