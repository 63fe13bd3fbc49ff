#!/usr/bin/env bash
# Two programs, offscreen, against the relaying fake messaging server as the
# demo runs them (./run and scripts/second_client): the demo's messages come
# once whether the program starts again against the same server or against
# a new one that delivers them again; what "demo" writes to "bob" and his
# answer reach each other dated today, and after a new login demo's row of
# bob shows his answer; demo's list says bob is online while bob is logged
# in. The hidden screenshot mode saves demo's main screen after each login
# under BUILD_DIR/screenshots/relay/<run>/.
# Usage: relay_two_clients_loopback.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

shots="$build/screenshots/relay"
source "$(dirname "$0")/lib/loopback.sh"
directory="$(cd "$(dirname "$0")/.." && pwd)/data/contacts_directory.txt"
today="$(date +%Y-%m-%d)"

relays=0
start_relay() {
  relays=$((relays + 1))
  rm -f "$work/port"
  "$server_program" --relay --account demo:demo-pw --account bob:bob-pw --demo-messages --directory "$directory" \
    --port-file "$work/port" >"$work/relay$relays.log" 2>&1 &
  relay_pid=$!
  track "$relay_pid"
  wait_for_port "$work/port"
}
stop_relay() {
  kill -TERM "$relay_pid" 2>/dev/null || true
  wait "$relay_pid" 2>/dev/null || true
}

# One run of a program on the account's own data folder; extra words are
# environment settings of its hidden mode. Waits for it to end by itself.
run_program() {
  local name="$1" account="$2"
  shift 2
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" "$@" \
    timeout "$run_hang_seconds" "$program" "korvexim://account=$account&password=$account-pw&ip=127.0.0.1&port=$port" \
    >"$work/$name.log" 2>&1 &
  local pid=$!
  track "$pid"
  local status=0
  wait "$pid" || status=$?
  check_program_status "$status" "$work/$name.log" "the $name run"
}
# Demo's main screen once the list counts `unread`; its count and rows printed.
demo_screens() {
  run_program "$1" demo KORVEXIM_SCREENSHOTS="$shots/$1" KORVEXIM_SCREENSHOTS_UNREAD="$2"
  grep -q "^screenshots: $shots/$1$" "$work/$1.log" || fail "the $1 run took no screenshots"
}
unread_of() { grep '^unread:' "$work/$1.log" || true; }
rows_of() { grep '^conversation list:' "$work/$1.log" || true; }
query() { sqlite3 -readonly "$work/$1/data/KorvexIM/$1/QZIMDatabase.sqlite" "$2" || fail "cannot query $1: $2"; }

rm -rf "$shots"
start_relay

# The demo's messages, then a new start against the same server, which
# remembers what was acknowledged, then against a new server, which does not.
demo_screens first 6
[ "$(unread_of first)" = "unread: list 6, badge 6" ] || fail "first login: $(unread_of first)"
demo_screens again 6
[ "$(unread_of again)" = "unread: list 6, badge 6" ] || fail "second login: $(unread_of again)"
[ "$(grep -c '^received [0-9]* RCM DEMO-' "$work/relay1.log")" -eq 6 ] || fail "the acknowledged messages came again"
stop_relay
start_relay
demo_screens restarted 6
[ "$(grep -c '^received [0-9]* RCM DEMO-' "$work/relay2.log")" -eq 6 ] || fail "the new server did not deliver again"
[ "$(unread_of restarted)" = "unread: list 6, badge 6" ] || fail "delivered again: $(unread_of restarted)"
[ "$(query demo "SELECT COUNT(*) FROM Message;")" -eq 6 ] || fail "duplicates stored"

# Demo writes to bob, who is not logged in; bob finds it at his login and answers.
run_program demo_writes demo KORVEXIM_CHAT_SEND="bob|Are you there?"
grep -q '^chat: confirmed ' "$work/demo_writes.log" || fail "demo's message was not confirmed"
run_program bob_answers bob KORVEXIM_CHAT_SEND="demo|Yes, since this morning"
grep -q '^chat: confirmed ' "$work/bob_answers.log" || fail "bob's answer was not confirmed"
[ "$(query bob "SELECT COUNT(*) FROM Message WHERE ConversationID = 'demo' AND Content LIKE '%Are you there?%';")" -eq 1 ] ||
  fail "bob did not get demo's message"
# Both messages dated today, at each end (demo gets the answer at its next login).
both_dated_today() {
  local who="$1" dated
  dated="$(query "$who" "SELECT DateTime FROM Message WHERE Content LIKE '%since this morning%';")"
  [[ "$dated" == "$today "* ]] || fail "$who has bob's answer dated '$dated', not today"
  dated="$(query "$who" "SELECT DateTime FROM Message WHERE Content LIKE '%Are you there?%';")"
  [[ "$dated" == "$today "* ]] || fail "$who has demo's message dated '$dated', not today"
}
both_dated_today bob

# Demo logs in again: bob's row shows his answer, and bob reads offline.
demo_screens answered 7
rows="$(rows_of answered)"
[[ "$rows" == *"Bob Baker  (1)  Off · Yes, since this morning"* ]] || fail "bob's row: $rows"
both_dated_today demo

# Bob stays logged in: demo's list says he is online.
lists_asked="$(grep -c '^received [0-9]* LBD' "$work/relay2.log" || true)"
env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/bob/data" XDG_CONFIG_HOME="$work/bob/config" \
  timeout "$run_hang_seconds" "$program" "korvexim://account=bob&password=bob-pw&ip=127.0.0.1&port=$port" >"$work/bob_online.log" 2>&1 &
bob_pid=$!
track "$bob_pid"
# Logged in once his list asks for the announcements.
list_asked_again() { [ "$(grep -c '^received [0-9]* LBD' "$work/relay2.log" || true)" -gt "$lists_asked" ]; }
until_done "$hang_seconds" list_asked_again || fail "bob did not log in ($hang_seconds s)"
demo_screens online 7
rows="$(rows_of online)"
[[ "$rows" == *"Bob Baker  (1)  On · Yes, since this morning"* ]] || fail "bob's row while he is logged in: $rows"
kill -TERM "$bob_pid" 2>/dev/null || true
status=0
wait "$bob_pid" || status=$?
check_program_status "$status" "$work/bob_online.log" "bob's program (after SIGTERM)"

stop_relay
echo "ok: no duplicates over restarts (6 unread, badge 6), messages dated $today both ways, bob's answer newest,"
echo "bob online while logged in; screenshots in $shots"
