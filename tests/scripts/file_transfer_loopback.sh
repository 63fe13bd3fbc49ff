#!/usr/bin/env bash
# End to end on loopback: the fake file server program runs on a free port; a
# client on the production platform (Qt sockets, the file queue on its own
# thread) uploads a file to it, downloads it back and checks that the copy is
# byte-identical. Usage: file_transfer_loopback.sh BUILD_DIR [BYTES]
# The size defaults to 4 MiB, which the sanitizer build moves in a few
# seconds; the Release benchmark (bench/FileTransferBench) moves 100 MB.
set -euo pipefail

build="$1"
size="${2:-${KVX_FILE_E2E_BYTES:-4194304}}"
here="$(cd "$(dirname "$0")" && pwd)"
export LSAN_OPTIONS="suppressions=$here/../lsan.supp"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tests/peer/fake_file_server" --port 0 >"$work/server.out" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
  port="$(awk '/^PORT /{print $2}' "$work/server.out" 2>/dev/null || true)"
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "fake_file_server did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$port" ] || { echo "fake_file_server did not report its port" >&2; exit 1; }

"$build/tests/peer/file_transfer_check" --host 127.0.0.1 --port "$port" --size "$size" --dir "$work"
