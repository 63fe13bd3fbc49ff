#!/usr/bin/env bash
# The fake messaging server program on loopback: it answers a login, records
# a heartbeat and hangs up, as its script says.
set -euo pipefail
build="${1:?build folder}"
prog="$build/tests/peer/fake_messaging_server"
[ -x "$prog" ] || { echo "missing $prog"; exit 1; }
source "$(dirname "$0")/lib/loopback.sh"

cat > "$work/script" <<'SCRIPT'
expect USR
send USR 1 42\nCmdID:1\n\n
expect CCL
close
SCRIPT

"$prog" --script "$work/script" --port-file "$work/port" --exit-when-done > "$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"

exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'USR alice 0123abcd05\nCmdID:1\n\n' >&3
IFS= read -r -t "$hang_seconds" first <&3
[ "$first" = "USR 1 42" ] || { echo "unexpected reply: $first"; exit 1; }
printf 'CCL\nCmdID:1\n\n' >&3
# The server hangs up after the heartbeat: reading reaches the end.
timeout "$hang_seconds" cat <&3 > "$work/rest" || true
exec 3<&-

wait_for_exit "$server_pid" "the server (its script done)"
if grep -q 'runtime error\|ERROR: [A-Za-z]*Sanitizer' "$work/server.log"; then cat "$work/server.log"; exit 1; fi
grep -qx 'received USR alice 0123abcd05' "$work/server.log" || { cat "$work/server.log"; exit 1; }
grep -qx 'received CCL' "$work/server.log" || { cat "$work/server.log"; exit 1; }
echo "ok"
