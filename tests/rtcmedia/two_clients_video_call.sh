#!/usr/bin/env bash
# Two programs, offscreen, call each other with real media: "demo" and "bob"
# log in to the fake messaging server (relaying between them), which names
# the test call server (forwarding each leg's media to the other) in its
# login reply. Each program sends a test pattern of its own (demo the colour
# bars, bob plain blue: far apart in colour, whatever part of the picture a
# view crops). Each opens the other's chat; demo taps the
# board's video call, bob's incoming-call screen comes up and bob accepts
# (the programs' hidden call mode taps as a person would). Each shows the
# other's pattern as its far picture; demo hangs up, both are back in the
# chat and neither keeps a capture element playing, nor a UDP socket or a
# media thread more than before the first call (counted by each program in
# its own /proc/self). Each also hears the other's tone. Then each records
# and plays a voice clip and decodes a picture, and quits: no thread it
# started is left at its end (check_program_status). KVX_CALL_ROUNDS
# (default 10) calls are made in a row. The windows are saved
# under BUILD_DIR/screenshots/calls/ (call_ringing.png, call_caller.png,
# call_answerer.png).
# Media needs an address ICE uses (it skips loopback), so the script runs in
# a network namespace of its own with a veth pair on 192.0.2.0/24. Without
# root, namespaces or the GStreamer elements of realmedia_elements.txt it
# says so and skips, except in CI, where that fails (cannot_run).
# KVX_CALL_SECONDS (default 0) holds the call that long after demo's
# picture is saved; each program reports the processor time it took while
# the call ran (the timing report runs it on a Release build with 10).
# Usage: two_clients_video_call.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/../scripts/lib/cannot_run.sh"
if [ "${KVX_CALL_NETWORK:-}" != "ready" ]; then
  if [ "$(id -u)" -ne 0 ]; then cannot_run "not root: a network namespace cannot be made"; fi
  unshare -n true 2>/dev/null || cannot_run "no network namespace"
  command -v gst-inspect-1.0 >/dev/null || cannot_run "gst-inspect-1.0 is missing: the GStreamer elements cannot be checked"
  missing=""
  while read -r element; do
    case "$element" in "" | "#"*) continue ;; esac
    gst-inspect-1.0 "$element" >/dev/null 2>&1 || missing="$missing${missing:+, }$element"
  done <"$(dirname "$0")/realmedia_elements.txt"
  [ -z "$missing" ] || cannot_run "GStreamer elements missing: $missing"
  exec unshare -n env KVX_CALL_NETWORK=ready bash "$0" "$@"
fi
ip link set lo up
ip link add kvxcall0 type veth peer name kvxcall1
ip addr add 192.0.2.1/24 dev kvxcall0
ip addr add 192.0.2.2/24 dev kvxcall1
ip link set kvxcall0 up
ip link set kvxcall1 up

build="$(cd "${1:?build folder}" && pwd)"
program="$build/app/korvexim"
messaging="$build/tests/peer/fake_messaging_server"
calls="$build/tests/peer/fake_call_server"
for p in "$program" "$messaging" "$calls"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done

shots="$build/screenshots/calls"
source "$(dirname "$0")/../scripts/lib/loopback.sh"

# A STUN server nobody answers, on the test network: no name to look up.
printf '{"iceServers":{"urls":["stun:192.0.2.1:3478"],"username":"u","credential":"p"}}' >"$work/ice.json"
"$calls" --media forward --ice-body "$work/ice.json" --port-file "$work/call_port" >"$work/call_server.log" 2>&1 &
track "$!"
wait_for_port "$work/call_port"
call_port="$port"
"$messaging" --relay --account demo:demo-pw --account bob:bob-pw --call-server-port "$call_port" \
  --port-file "$work/port" >"$work/server.log" 2>&1 &
track "$!"
wait_for_port "$work/port"

rm -f "$shots"/call_*.png "$shots"/call_released_* "$shots"/call_seen_*
rounds="${KVX_CALL_ROUNDS:-10}"
# The programs' own limit bounds each step; `timeout` bounds the whole: 20
# times the slowest seen (68 s, ten calls in the test build on a loaded
# machine).
client() {
  local account="$1" password="$2" order="$3" sources="$4"
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" \
    KVX_CALL_TEST_SOURCES="$sources" KORVEXIM_CALL="$order" KORVEXIM_CALL_SHOTS="$shots" \
    KORVEXIM_CALL_SECONDS="${KVX_CALL_SECONDS:-0}" KORVEXIM_CALL_ROUNDS="$rounds" \
    timeout 1400 "$program" "korvexim://account=$account&password=$password&ip=127.0.0.1&port=$port" \
    >"$work/$account.log" 2>&1
}
# bob waits in demo's chat before demo calls.
client bob bob-pw "answer|demo" "blue:660" &
bob_pid=$!
track "$bob_pid"
wait_for "$work/bob.log" "^call: opened the chat with demo$"
client demo demo-pw "call|bob" "smpte:440" &
demo_pid=$!
track "$demo_pid"
status=0
wait "$demo_pid" || status=$?
check_program_status "$status" "$work/demo.log" "demo's program"
status=0
wait "$bob_pid" || status=$?
check_program_status "$status" "$work/bob.log" "bob's program"

for line in "placed a video call to bob" "hung up" "back in the chat, capture stopped .*"; do
  grep -q "^call: $line$" "$work/demo.log" || fail "demo: no \"$line\""
done
# The last of several calls goes over to audio first (a single call does not).
if [ "$rounds" -gt 1 ]; then
  line="switched to audio: camera and video encoder stopped, sound goes on"
  grep -q "^call: $line$" "$work/demo.log" || fail "demo: no \"$line\""
fi
for line in "ringing" "accepted" "back in the chat, capture stopped .*"; do
  grep -q "^call: $line$" "$work/bob.log" || fail "bob: no \"$line\""
done
# After the calls each program records and plays a voice clip and decodes a
# picture; check_program_status above found no thread of all that (nor of
# the calls) still there at the program's end.
for account in demo bob; do
  grep -q "^call: voice clip of [0-9.]* s recorded and played, picture of 2400x1800 decoded$" "$work/$account.log" ||
    fail "$account: no voice clip and picture after the calls"
done
for account in demo bob; do
  for round in $(seq 1 "$rounds"); do
    grep -q "^call: round $round released: " "$work/$account.log" || fail "$account: round $round not released"
  done
  grep -q "^call: far sound [0-9]* loud buffers$" "$work/$account.log" || fail "$account: the far tone not heard"
  grep "^call: \(before the calls\|round $rounds released\)" "$work/$account.log"
done
for picture in call_ringing call_caller call_answerer; do
  [ -s "$shots/$picture.png" ] || fail "no $picture.png"
done

# Each far picture is closer to the other's own picture than to its own.
colour() { sed -n "s/^call: $2 picture \([0-9A-F]\{6\}\)$/\1/p" "$work/$1.log" | head -n 1; }
distance() {
  local a=$((16#$1)) b=$((16#$2)) d=0 s x
  for s in 16 8 0; do
    x=$(((a >> s & 255) - (b >> s & 255)))
    d=$((d + (x < 0 ? -x : x)))
  done
  echo "$d"
}
demo_far="$(colour demo far)" demo_own="$(colour demo own)" bob_far="$(colour bob far)" bob_own="$(colour bob own)"
for c in "$demo_far" "$demo_own" "$bob_far" "$bob_own"; do [ -n "$c" ] || fail "a picture's colour is missing"; done
[ "$(distance "$demo_far" "$bob_own")" -lt "$(distance "$demo_far" "$demo_own")" ] ||
  fail "demo does not see bob's pattern (far $demo_far, bob's $bob_own, own $demo_own)"
[ "$(distance "$bob_far" "$demo_own")" -lt "$(distance "$bob_far" "$bob_own")" ] ||
  fail "bob does not see demo's pattern (far $bob_far, demo's $demo_own, own $bob_own)"

for account in demo bob; do
  talked="$(sed -n 's/^call: talked \([0-9]* ms, processor [0-9]* ms\)$/\1/p' "$work/$account.log" | head -n 1)"
  [ -n "$talked" ] || fail "$account: no talk time"
  echo "$account talked $talked"
done
grep "^call: set-up to the first far picture" "$work/demo.log" | head -n 1
echo "ok: demo saw $demo_far (bob sends $bob_own), bob saw $bob_far (demo sends $demo_own); pictures in $shots"
