#!/usr/bin/env bash
# One program switches accounts against the relaying fake messaging server:
# logged in as "demo" by its hand-off, it logs out, "bob" logs in through
# the login screen, logs out, and "demo" logs in again the same way. Carol
# wrote to each of them before; each account's list and store hold its own
# message and never the other's, and the two accounts' stores are separate
# files. Then the program starts again on the same data, with the server on
# another port as at the demo's second start: the hand-off logs in without a
# question.
# Usage: account_switch_one_program.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v sqlite3 >/dev/null || { echo "FAIL: no sqlite3"; exit 1; }

source "$(dirname "$0")/lib/loopback.sh"
directory="$(cd "$(dirname "$0")/.." && pwd)/data/contacts_directory.txt"

relays=0
start_relay() {
  relays=$((relays + 1))
  rm -f "$work/port"
  "$server_program" --relay --account demo:demo-pw --account bob:bob-pw --account carol:carol-pw --demo-messages \
    --directory "$directory" --port-file "$work/port" >"$work/relay$relays.log" 2>&1 &
  relay_pid=$!
  track "$relay_pid"
  wait_for_port "$work/port"
}
stop_relay() {
  kill -TERM "$relay_pid" 2>/dev/null || true
  wait "$relay_pid" 2>/dev/null || true
}

# One run of the program as an account on a data folder; extra words are
# settings of its hidden modes. Waits for it to end by itself.
run_program() {
  local name="$1" folder="$2" account="$3"
  shift 3
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$folder/data" XDG_CONFIG_HOME="$work/$folder/config" "$@" \
    timeout 120 "$program" "korvexim://account=$account&password=$account-pw&ip=127.0.0.1&port=$port" \
    >"$work/$name.log" 2>&1 &
  local pid=$!
  track "$pid"
  local status=0
  wait "$pid" || status=$?
  check_program_status "$status" "$work/$name.log" "the $name run"
}

start_relay
# Carol writes to each of them while neither is logged in.
run_program carol_to_demo carol carol KORVEXIM_CHAT_SEND="demo|Only for Demo"
grep -q '^chat: confirmed ' "$work/carol_to_demo.log" || fail "carol's message to demo was not confirmed"
run_program carol_to_bob carol carol KORVEXIM_CHAT_SEND="bob|Only for Bob"
grep -q '^chat: confirmed ' "$work/carol_to_bob.log" || fail "carol's message to bob was not confirmed"

# Each account waits for its four conversations: the demo's three colleagues and Carol.
run_program switch shared demo KORVEXIM_ACCOUNT_SWITCH="bob:bob-pw,demo:demo-pw" KORVEXIM_ACCOUNT_SWITCH_ROWS=4
grep -qx 'switch: done' "$work/switch.log" || fail "the switch did not finish"
mapfile -t lists < <(grep '^switch: [a-z]* list: ' "$work/switch.log")
mapfile -t folders < <(grep '^switch: [a-z]* folder: ' "$work/switch.log" | sed 's/^switch: [a-z]* folder: //')
[ "${#lists[@]}" -eq 3 ] && [ "${#folders[@]}" -eq 3 ] || fail "expected three logins' lines"
[[ "${lists[0]}" == "switch: demo list: "* && "${lists[1]}" == "switch: bob list: "* &&
  "${lists[2]}" == "switch: demo list: "* ]] || fail "the logins came in another order: ${lists[*]}"
for i in 0 2; do
  [[ "${lists[$i]}" == *"Only for Demo"* ]] || fail "demo's list lacks carol's message: ${lists[$i]}"
  [[ "${lists[$i]}" != *"Only for Bob"* ]] || fail "demo's list shows bob's message: ${lists[$i]}"
done
[[ "${lists[1]}" == *"Only for Bob"* ]] || fail "bob's list lacks carol's message: ${lists[1]}"
[[ "${lists[1]}" != *"Only for Demo"* ]] || fail "bob's list shows demo's message: ${lists[1]}"
[ "${folders[0]}" = "${folders[2]}" ] || fail "demo came back to another folder: ${folders[0]} / ${folders[2]}"
[ "${folders[0]}" != "${folders[1]}" ] || fail "demo and bob share the folder ${folders[0]}"
[ "$(grep -c '^received [0-9]* USR' "$work/relay1.log")" -eq 5 ] || fail "the server did not see five logins"

count() { sqlite3 -readonly "$1/QZIMDatabase.sqlite" "SELECT COUNT(*) FROM Message WHERE Content LIKE '%$2%';" ||
  fail "cannot query $1"; }
[ "$(count "${folders[0]}" 'Only for Demo')" -eq 1 ] || fail "demo's store lacks carol's message"
[ "$(count "${folders[0]}" 'Only for Bob')" -eq 0 ] || fail "demo's store holds bob's message"
[ "$(count "${folders[1]}" 'Only for Bob')" -eq 1 ] || fail "bob's store lacks carol's message"
[ "$(count "${folders[1]}" 'Only for Demo')" -eq 0 ] || fail "bob's store holds demo's message"

# The demo's second start: the same data, the server on a new port.
stop_relay
start_relay
run_program again shared demo KORVEXIM_QUIT=close
grep -q '^screen: main$' "$work/again.log" || fail "the second start did not log in"
if grep -q '^alert: ' "$work/again.log"; then fail "the second start asked: $(grep '^alert: ' "$work/again.log")"; fi
stop_relay
echo "ok: demo, bob and demo again in one program, each list and store with its own message only;"
echo "the second start on a new port logged in without a question"
