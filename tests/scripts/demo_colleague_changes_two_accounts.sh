#!/usr/bin/env bash
# Two programs against the demo's servers (scripts/lib/demo_servers.sh, as
# ./run starts them): "bob" watches his conversation list, never leaving it,
# while "demo" writes to him, makes a group with him and renames it; the
# group comes into bob's list by its name, never its number, and takes its
# new name there and in the chat bob opens from it. Then, with bob's
# contacts tree shown, demo replaces its avatar and signature: the new
# signature shows in bob's tree at once, and the new avatar in demo's card
# (bob's next details reply), his tree and his list. The hidden modes save
# the windows under BUILD_DIR/screenshots/demo_colleague_changes/<run>/.
# Usage: demo_colleague_changes_two_accounts.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/lib/demo_checks.sh"
# The programs run under `timeout`, which hands a TERM on to the program but
# not a KILL: on any end of the script each is asked to end first, so none
# outlives it, then the library's cleanup kills what is left.
trap 'for p in "${tracked_pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done; sleep 2; cleanup' EXIT
demo_checks_start "${1:?build folder}" demo_colleague_changes

readonly group_name="Project X" new_name="Kickoff" signature="Back on Monday"
# Demo's new avatar: one colour, which bob's windows must show.
readonly colour="#ff8000"

# A PNG file of one colour (RGB), 120 pixels square.
write_png() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys, zlib
path, colour = sys.argv[1], bytes.fromhex(sys.argv[2].lstrip('#'))
side = 120
raw = b''.join(b'\x00' + colour * side for _ in range(side))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
with open(path, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
EOF
}
# Whether two "#rrggbb" colours are the same within a JPEG's rounding.
near() {
  local a="${1#\#}" b="${2#\#}" i d
  [ "${#a}" -eq 6 ] && [ "${#b}" -eq 6 ] || return 1
  for i in 0 2 4; do
    d=$((16#${a:$i:2} - 16#${b:$i:2}))
    [ "${d#-}" -le 12 ] || return 1
  done
}

# Starts the program as an account in the background (its PID in `started`).
start_program() {
  local name="$1" account="$2" limit="$3"
  shift 3
  env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" "$@" \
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
# One run of demo's program; extra words are settings of its hidden modes.
demo_does() {
  local name="$1"
  shift
  start_program "$name" demo "$run_hang_seconds" "$@"
  finish_program "$name" "$started"
}
# Bob's "colleague:" lines.
bob_lines() { grep '^colleague: ' "$work/bob_watches.log" || true; }

rm -rf "$shots"
write_png "$work/avatar.png" "$colour"

# Bob's run spans all of demo's: its hang bound is 20 times its slowest
# seen (96 s).
bob_hang_seconds=2000
start_program bob_watches bob "$bob_hang_seconds" KORVEXIM_COLLEAGUE_SHOTS="$shots/bob_watches" \
  KORVEXIM_COLLEAGUE="watch|demo|Demo User|Sales|$group_name|$new_name|$signature"
bob=$started
wait_for "$work/bob_watches.log" '^colleague: watching$'
grep -q '^colleague: tree Demo User: .*Own line' "$work/bob_watches.log" || fail "bob's tree before: $(bob_lines)"

demo_does demo_writes KORVEXIM_CHAT_SEND="bob|Hello Bob"
wait_for "$work/bob_watches.log" '^colleague: person listed$'

demo_does demo_creates KORVEXIM_GROUP_SHOTS="$shots/demo_creates" \
  KORVEXIM_GROUP="create|$group_name|Sales|Bob Baker|Lunch at noon?"
group="$(sed -n "s/^group: created \\([^ ]*\\) $group_name\$/\\1/p" "$work/demo_creates.log")"
[ -n "$group" ] || fail "demo's group was not created"
wait_for "$work/bob_watches.log" "^colleague: group listed $group_name\$"
# Never under its number, not even for a moment.
if grep -E "^colleague: list (.* \\| )?$group( \\| .*)?\$" "$work/bob_watches.log"; then
  fail "bob's list showed the group by its number: $(bob_lines)"
fi

demo_does demo_renames KORVEXIM_GROUP_SHOTS="$shots/demo_renames" KORVEXIM_GROUP="rename|$group|$new_name"
grep -qxF "group: renamed $group $new_name" "$work/demo_renames.log" || fail "demo's rename was not confirmed"
wait_for "$work/bob_watches.log" "^colleague: group listed $new_name\$"
wait_for "$work/bob_watches.log" "^colleague: chat title $new_name\$"

wait_for "$work/bob_watches.log" '^colleague: tree shown$'
demo_does demo_changes KORVEXIM_AVATAR="$work/avatar.png" KORVEXIM_SIGNATURE="$signature"
grep -qx 'signature: confirmed' "$work/demo_changes.log" || fail "demo's signature was not confirmed"
avatar="$(sed -n 's/^signature: own avatar \(KvxWeb:.*\)$/\1/p' "$work/demo_changes.log")"
[ -n "$avatar" ] || fail "demo's avatar: $(grep '^signature' "$work/demo_changes.log")"
wait_for "$work/bob_watches.log" "^colleague: tree Demo User: .*$signature"

finish_program bob_watches "$bob"
card="$(sed -n 's/^colleague: card avatar //p' "$work/bob_watches.log")"
[ "${card% *}" = "$avatar" ] || fail "demo's card in bob's window names '${card% *}', demo holds '$avatar'"
near "${card##* }" "$colour" || fail "demo's card in bob's window shows ${card##* }, not $colour"
for place in tree list; do
  shown="$(sed -n "s/^colleague: $place avatar //p" "$work/bob_watches.log")"
  near "$shown" "$colour" || fail "demo's row in bob's $place shows $shown, not $colour"
done

stop_demo_servers
for name in bob_watches demo_writes demo_creates demo_renames demo_changes; do
  mkdir -p "$shots/$name"
  cp "$work/$name.log" "$shots/$name/"
done
echo "ok: bob's open list showed demo's group $group by name and new name, his tree demo's new signature, and demo's card, tree and list row its new avatar; screenshots in $shots"
