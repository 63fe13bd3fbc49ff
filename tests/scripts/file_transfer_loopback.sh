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
source "$(dirname "$0")/lib/loopback.sh"

"$build/tests/peer/fake_file_server" --port 0 >"$work/server.log" &
server_pid=$!
track "$server_pid"
wait_for "$work/server.log" "^PORT "
port="$(awk '/^PORT /{print $2}' "$work/server.log")"

"$build/tests/peer/file_transfer_check" --host 127.0.0.1 --port "$port" --size "$size" --dir "$work"
