#!/usr/bin/env bash
# Two programs on one data folder and one configuration folder whose
# single-instance checks do not meet (each has a runtime folder of its own,
# so the second listens as if it ran alone): the second holds neither
# folder's lock, says so once for each, and its login to the account the
# first has open fails at the account's store; the temporary files the first
# may be writing - in the data folder, the configuration folder and the
# account's four folders - all stay. The first, alone on the folders when it
# started, took what an earlier run had left in each of them.
# Usage: second_program_leaves_live_files.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
program="$build/app/korvexim"
server_program="$build/tests/peer/fake_messaging_server"
for p in "$program" "$server_program"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done

source "$(dirname "$0")/lib/loopback.sh"

# A server for each program, both on 127.0.0.1: one account folder.
server_pids=()
for name in first second; do
  "$server_program" --account demo:s3cret-pw --port-file "$work/$name.port" >"$work/server_$name.log" 2>&1 &
  server_pids+=("$!")
  track "$!"
  wait_for_port "$work/$name.port"
  eval "${name}_port=$port"
done

data="$work/data/KorvexIM"
config="$work/config/KorvexIM"
account="$data/demo"
live=".kvx-0123456789abcdef.tmp"
left=".kvx-fedcba9876543210.tmp"
folders=("$data" "$config" "$account" "$account/Document" "$account/Avatar" "$account/File")

# Starts a program as demo on the shared folders with a runtime folder of
# its own, logging in to the given port; sets `pid`.
start_program() {
  local name="$1" port="$2"
  mkdir -m 700 "$work/run_$name"
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/run_$name" \
    "$program" "korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port" >"$work/$name.log" 2>&1 &
  pid=$!
  track "$pid"
}

# Ends a program with SIGTERM and checks its exit.
stop_program() {
  local name="$1" pid="$2" status=0
  kill -TERM "$pid"
  wait_for_end_of "$pid" "the $name program (after SIGTERM)"
  wait "$pid" || status=$?
  check_program_status "$status" "$work/$name.log" "the $name program"
}

# What an earlier run left in each folder.
for folder in "${folders[@]}"; do
  mkdir -p -m 700 "$folder"
  printf 'left by a crash' >"$folder/$left"
done

start_program first "$first_port"
first_pid=$pid
wait_for "$work/first.log" "^screen: main$"
# Alone, the first program takes what was left (its store open, for the
# account's folders); from then on it is done with what it finds there.
for folder in "${folders[@]}"; do
  until_done "$hang_seconds" test ! -e "$folder/$left" || fail "the first program, alone, left $folder/$left"
done
# What the first program may be writing now: a temporary file in each folder.
for folder in "${folders[@]}"; do printf 'half a write' >"$folder/$live"; done

start_program second "$second_port"
second_pid=$pid
# Its login has ended (or it handed over, or it logged in: both wrong).
second_login_ended() {
  grep -q -e "login: the account database could not be opened" -e "^screen: main$" "$work/second.log" ||
    process_ended "$second_pid"
}
until_done "$hang_seconds" second_login_ended || fail "the second program's login did not end after $hang_seconds s"
grep -q "^handed over" "$work/second.log" && fail "the second program's check found the first one"
grep -q "^screen: main$" "$work/second.log" && fail "the second program logged in beside the first"
process_ended "$second_pid" && fail "the second program ended"
for folder in "$data" "$config"; do
  [ "$(grep -c "another program holds the folder \"$folder\"" "$work/second.log")" -eq 1 ] ||
    fail "the second program did not say once that $folder is held"
done
for folder in "${folders[@]}"; do
  [ "$(cat "$folder/$live" 2>/dev/null)" = "half a write" ] ||
    fail "the second program took the first one's temporary file in $folder"
done
grep -q "another program holds" "$work/first.log" && fail "the first program did not hold its folders"
echo "ok: a second program on the same folders leaves the first one's temporary files"

stop_program second "$second_pid"
stop_program first "$first_pid"
for server_pid in "${server_pids[@]}"; do
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
done
