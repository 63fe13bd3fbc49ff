#!/usr/bin/env bash
# The fake messaging server program on loopback: it answers a login, records
# a heartbeat and hangs up, as its script says.
set -euo pipefail
build="${1:?build folder}"
prog="$build/tests/peer/fake_messaging_server"
[ -x "$prog" ] || { echo "missing $prog"; exit 1; }
work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cat > "$work/script" <<'SCRIPT'
expect USR
send USR 1 42\nCmdID:1\n\n
expect CCL
close
SCRIPT

"$prog" --script "$work/script" --port-file "$work/port" --exit-when-done > "$work/log" 2>&1 &
server_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/log"; exit 1; }
  sleep 0.05
done
port="$(cat "$work/port")"

exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'USR alice 0123abcd05\nCmdID:1\n\n' >&3
IFS= read -r -t 10 first <&3
[ "$first" = "USR 1 42" ] || { echo "unexpected reply: $first"; exit 1; }
printf 'CCL\nCmdID:1\n\n' >&3
# The server hangs up after the heartbeat: reading reaches the end.
timeout 10 cat <&3 > "$work/rest" || true
exec 3<&-

for _ in $(seq 1 100); do
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$server_pid" 2>/dev/null; then echo "the server did not exit when its script was done"; exit 1; fi
wait "$server_pid" || { echo "the server failed"; cat "$work/log"; exit 1; }
server_pid=""
if grep -q 'runtime error\|Sanitizer' "$work/log"; then cat "$work/log"; exit 1; fi
grep -qx 'received USR alice 0123abcd05' "$work/log" || { cat "$work/log"; exit 1; }
grep -qx 'received CCL' "$work/log" || { cat "$work/log"; exit 1; }
echo "ok"
