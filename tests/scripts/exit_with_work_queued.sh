#!/usr/bin/env bash
# The program, offscreen, logged in to the fake messaging server on loopback,
# quits while thumbnail, avatar and voice-length jobs still wait in its pool
# (its hidden mode holds every worker, asks for them, says how many were
# queued as the quit begins, then quits). Its exit drops what waits and
# awaits what runs before the decoders and the media go: it says
# "exit: 0", ends with status 0 and a clean sanitizer run, and no thread of
# its own is left.
# Usage: exit_with_work_queued.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done

source "$(dirname "$0")/lib/loopback.sh"

"$server_program" --account demo:s3cret-pw --demo-messages --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"
url="korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port"

each=40
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  KORVEXIM_QUIT_WITH_WORK="$each" timeout "$run_hang_seconds" "$program" "$url" >"$work/client.log" 2>&1 &
client_pid=$!
track "$client_pid"
status=0
wait "$client_pid" || status=$?

line="$(sed -n 's/^quit with work: //p' "$work/client.log")"
[ -n "$line" ] || fail "the program did not queue its work (status $status)"
[[ "$line" =~ ^thumbnails\ ([0-9]+),\ avatars\ ([0-9]+),\ durations\ ([0-9]+)\;\ the\ pool\ holds\ ([0-9]+)$ ]] ||
  fail "unexpected line: quit with work: $line"
for kind in 1 2 3; do
  [ "${BASH_REMATCH[$kind]}" -eq "$each" ] || fail "not every job was queued as the quit began: $line"
done
[ "${BASH_REMATCH[4]}" -ge $((3 * each)) ] || fail "the pool held fewer jobs than were queued: $line"
! grep -q "pure virtual method called\|ERROR: AddressSanitizer\|runtime error:" "$work/client.log" ||
  fail "the exit called into destroyed objects"
check_program_status "$status" "$work/client.log" "the program (quit with work queued)"

kill -TERM "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
echo "ok: quit with $line; exit 0, status 0, no thread of its own left"
