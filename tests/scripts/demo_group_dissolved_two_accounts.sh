#!/usr/bin/env bash
# Two programs against the demo's servers (scripts/lib/demo_servers.sh, as
# ./run starts them): "demo" creates a group with Bob Baker through the
# contacts tab and writes in it; "bob", with the group's chat open, sees the
# group go when demo dissolves it from its settings: the group list lacks it,
# the chat has no input, no settings button, and says so. Bob's program,
# started again on the same store, opens the chat without input and with its
# messages. The hidden group mode saves the windows under
# BUILD_DIR/screenshots/demo_group_dissolved/<run>/.
# Usage: demo_group_dissolved_two_accounts.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/lib/demo_checks.sh"
demo_checks_start "${1:?build folder}" demo_group_dissolved

readonly text="Lunch at noon?"
readonly dissolved_alert="You are no longer a member of this group, or it has been dissolved."

# Starts the program as an account in the background (its PID in `started`);
# extra words are settings of its hidden modes.
start_program() {
  local name="$1" account="$2" limit="$3"
  shift 3
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" \
    KORVEXIM_GROUP_SHOTS="$shots/$name" "$@" \
    timeout "$limit" "$program" "korvexim://account=$account&password=demo&ip=127.0.0.1&port=$port" \
    >"$work/$name.log" 2>&1 &
  started=$!
  track "$started"
}
finish_program() {
  local name="$1" pid="$2" status=0
  wait "$pid" || status=$?
  check_demo_program "$status" "$work/$name.log" "the $name run"
}
run_program() {
  start_program "$@"
  finish_program "$1" "$started"
}
# The "group:" lines a run printed after the line `from`.
lines_after() { sed -n "/^group: $2/,\$p" "$work/$1.log" | grep '^group: ' || true; }
expect_line() {
  grep -qxF -- "group: $3" <<<"$2" || fail "$1: no \"group: $3\" in: $2"
}

rm -rf "$shots"

run_program demo_creates demo "$run_hang_seconds" KORVEXIM_GROUP="create|Project X|Sales|Bob Baker|$text"
group="$(sed -n 's/^group: created \([^ ]*\) Project X$/\1/p' "$work/demo_creates.log")"
[ -n "$group" ] || fail "demo's group was not created"
grep -qxF "group: sent $text" "$work/demo_creates.log" || fail "demo's message in the group was not confirmed"

# Bob's chat of the group, open while demo dissolves it.
# Bob's run spans demo's dissolving run: its hang bound is 20 times its
# slowest seen (35 s).
bob_hang_seconds=800
start_program bob_watches bob "$bob_hang_seconds" KORVEXIM_GROUP="watch|$group"
bob=$started
wait_for "$work/bob_watches.log" "^group: watching $group\$"
grep -q "^group: group page .*| Project X\( |\|$\)" "$work/bob_watches.log" || fail "bob's group page did not list the group"
before="$(lines_after bob_watches "watching")"
expect_line "bob before" "$before" "input shown"
expect_line "bob before" "$before" "settings button shown"
expect_line "bob before" "$before" "messages $text"
[[ "$before" == *"group: list "*"Project X ($group)"* ]] || fail "bob's group list before: $before"

run_program demo_dissolves demo "$run_hang_seconds" KORVEXIM_GROUP="dissolve|$group"
grep -qxF "group: dissolved $group" "$work/demo_dissolves.log" || fail "demo's dissolution was not confirmed"

finish_program bob_watches "$bob"
after="$(lines_after bob_watches "input gone")"
expect_line "bob after" "$after" "input hidden"
expect_line "bob after" "$after" "settings button none"
expect_line "bob after" "$after" "alert $dissolved_alert"
expect_line "bob after" "$after" "messages $text"
[[ "$after" == *"group: list "* && "$after" != *"($group)"* ]] || fail "bob's group list after: $after"
page="$(grep '^group: group page ' <<<"$after" || true)"
[[ -n "$page" && "$page" != *"Project X"* ]] || fail "bob's group page after: $page"

# Bob again, on the same store: the chat keeps its message and has no input.
run_program bob_restarted bob "$run_hang_seconds" KORVEXIM_GROUP="reopen|$group"
again="$(lines_after bob_restarted "input gone")"
expect_line "bob restarted" "$again" "input hidden"
expect_line "bob restarted" "$again" "settings button none"
expect_line "bob restarted" "$again" "messages $text"

stop_demo_servers
# The runs' logs beside their pictures.
for name in demo_creates bob_watches demo_dissolves bob_restarted; do cp "$work/$name.log" "$shots/$name/"; done
echo "ok: group $group made by demo, dissolved by demo; bob's open chat and his next run show it gone; screenshots in $shots"
