#!/usr/bin/env bash
# Two programs against the demo's servers (scripts/lib/demo_servers.sh, as
# ./run starts them): "demo" changes its signature through the settings
# tab's editor; the server's directory takes it, and "bob", who listed the
# unit "Sales" before with demo's old line, sees the new one when he lists
# it again (a pull on the unit). The hidden screenshot mode saves bob's
# windows under BUILD_DIR/screenshots/demo_own_changes/<run>/.
# Usage: demo_own_changes_two_accounts.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/lib/demo_checks.sh"
demo_checks_start "${1:?build folder}" demo_own_changes

# One run of the program as an account; extra words are settings of its hidden modes.
run_program() {
  local name="$1" account="$2"
  shift 2
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" "$@" \
    timeout "$run_hang_seconds" "$program" "korvexim://account=$account&password=demo&ip=127.0.0.1&port=$port" \
    >"$work/$name.log" 2>&1 &
  local pid=$!
  track "$pid"
  local status=0
  wait "$pid" || status=$?
  check_demo_program "$status" "$work/$name.log" "the $name run"
}
# Bob's rows of the unit Sales after a pull.
bob_lists_sales() {
  run_program "$1" bob KORVEXIM_SCREENSHOTS="$shots/$1" KORVEXIM_SCREENSHOTS_UNREAD=6 KORVEXIM_SCREENSHOTS_UNIT=Sales
  grep '^unit Sales: ' "$work/$1.log" || true
}

rm -rf "$shots"
before="$(bob_lists_sales bob_before)"
[[ "$before" == *"Demo User: Off · Own line"* ]] || fail "bob's Sales before the change: '$before'"

run_program demo_signs demo KORVEXIM_SIGNATURE="Back on Monday"
grep -qx 'signature: confirmed' "$work/demo_signs.log" || fail "demo's signature was not confirmed"
grep -qx 'signature: own record Back on Monday' "$work/demo_signs.log" || fail "demo's own record: $(grep '^signature' "$work/demo_signs.log")"

after="$(bob_lists_sales bob_after)"
[[ "$after" == *"Demo User: Off · Back on Monday"* ]] || fail "bob's Sales after the change: '$after'"

stop_demo_servers
echo "ok: demo's new signature confirmed and in its own record; bob's next listing shows it; screenshots in $shots"
