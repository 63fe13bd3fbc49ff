# Sourced by ./run (and by the end-to-end checks that use the demo's
# servers): starts the demo's fake servers from the folder of built peers
# into a demo folder, as `start_demo_servers PEERS DEMO`. The file, document
# and test call servers start first, then the relaying messaging server,
# which names the other three in its login reply. Both
# demo accounts, "demo" and "bob" (password "demo"), log in to the messaging
# and the document server. Each server's PID is added to the array `pids`
# (made when missing); the messaging server's port is in DEMO/port and in
# `port`. The document server serves DEMO/documents/, made on first use;
# the servers' logs are DEMO/*.log. The next free group ID is kept in
# DEMO/next_group_id: the clients keep conversations under the IDs of earlier
# runs, so a new group never takes one of them.
#
# The directory the messaging server serves: DEMO_DIRECTORY, or the
# organisation the tests browse. KVX_DEMO_SERVER_ARGS adds options to the
# messaging server, e.g. "--late-removal 2" to see a group member's removal
# applied by a slow server.

# Waits for a server to write its port (into a file, or as "PORT n" in its
# log), looking every 10 ms, so the demo starts as soon as the servers
# listen. A server not listening after a minute has hung (the slowest start
# seen, the test build's on a loaded machine, took 2.3 s).
demo_wait_for_port() {
  local pid="$1" file="$2" log="$3" pattern="${4:-}"
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -n "$pattern" ]; then
      grep -q "$pattern" "$log" 2>/dev/null && return 0
    else
      [ -s "$file" ] && return 0
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$log"; return 1; }
    sleep 0.01
  done
  echo "a fake server did not start after 60 s; see $log"
  return 1
}

start_demo_servers() {
  local peers="$1" demo="$2"
  local source_dir
  source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  local directory="${DEMO_DIRECTORY:-$source_dir/tests/data/contacts_directory.txt}"
  declare -p pids >/dev/null 2>&1 || pids=()
  mkdir -p "$demo"
  rm -f "$demo/port" "$demo/document_port" "$demo/call_port"

  # A few folders and files for the document browser, made once.
  if [ ! -d "$demo/documents" ]; then
    mkdir -p "$demo/documents/Company documents/Handbook" "$demo/documents/Projects"
    printf 'Welcome to the company.\n' >"$demo/documents/Company documents/Handbook/Welcome.txt"
    printf 'Holidays: see the announcement board.\n' >"$demo/documents/Company documents/Holidays 2026.txt"
    printf 'Milestones of the client project.\n' >"$demo/documents/Projects/Plan.txt"
  fi

  # The three start together; the messaging server needs their ports.
  "$peers/fake_file_server" --port 0 >"$demo/file_server.log" 2>&1 &
  pids+=($!)
  local file_pid=$!
  "$peers/fake_document_server" --tree "$demo/documents" --rights-demo \
    --account demo --password demo --roles R1 --account bob --password demo --roles R1 \
    --port-file "$demo/document_port" >"$demo/document_server.log" 2>&1 &
  pids+=($!)
  local document_pid=$!
  # Calls between the demo's clients: each gets the other's media.
  "$peers/fake_call_server" --media forward --port-file "$demo/call_port" >"$demo/call_server.log" 2>&1 &
  pids+=($!)
  local call_pid=$!
  demo_wait_for_port "$file_pid" "" "$demo/file_server.log" "^PORT " || return 1
  demo_wait_for_port "$document_pid" "$demo/document_port" "$demo/document_server.log" || return 1
  demo_wait_for_port "$call_pid" "$demo/call_port" "$demo/call_server.log" || return 1
  local file_port
  file_port="$(sed -n 's/^PORT //p' "$demo/file_server.log" | head -n 1)"

  # shellcheck disable=SC2086
  "$peers/fake_messaging_server" --relay --account demo:demo --account bob:demo --demo-messages \
    --directory "$directory" --id-file "$demo/next_group_id" --port-file "$demo/port" \
    --file-server-port "$file_port" --document-server-port "$(cat "$demo/document_port")" \
    --call-server-port "$(cat "$demo/call_port")" ${KVX_DEMO_SERVER_ARGS:-} >"$demo/server.log" 2>&1 &
  pids+=($!)
  demo_wait_for_port "$!" "$demo/port" "$demo/server.log" || return 1
  port="$(cat "$demo/port")"
}

# Stops the servers `start_demo_servers` started (and anything else in `pids`).
stop_demo_servers() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
