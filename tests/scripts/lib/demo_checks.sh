# Sourced by the end-to-end checks that run the program against the demo's
# servers as ./run starts them (scripts/lib/demo_servers.sh): the loopback
# helpers (lib/loopback.sh), the demo's server starter, and
# `demo_checks_start BUILD_DIR SHOTS_NAME`, which checks that the program and
# the fake servers are built, sets `program`, `peers` and `shots`
# (BUILD_DIR/screenshots/SHOTS_NAME), and starts the demo's servers in
# $work/demo, each tracked (the messaging server's port is in `port`).
source "$(dirname "${BASH_SOURCE[0]}")/loopback.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/demo_servers.sh"

demo_checks_start() {
  local build="$1" p
  program="$build/app/korvexim"
  peers="$build/tests/peer"
  for p in "$program" "$peers/fake_messaging_server" "$peers/fake_document_server" "$peers/fake_file_server" \
    "$peers/fake_call_server"; do
    [ -x "$p" ] || fail "missing $p"
  done
  shots="$build/screenshots/$2"
  pids=()
  start_demo_servers "$peers" "$work/demo" >"$work/start.log" 2>&1 || { cat "$work/start.log"; fail "the demo's servers did not start"; }
  for p in "${pids[@]}"; do track "$p"; done
}

# check_program_status for a run against the demo's servers, with the
# servers' logs beside the program's should it fail.
check_demo_program() {
  cp "$work"/demo/*.log "$work/" 2>/dev/null || true
  check_program_status "$@"
}
