#!/usr/bin/env bash
# The client's document-server client against the fake document server on
# loopback: roots listed, folders opened, a file downloaded byte for byte.
set -euo pipefail
build="${1:?build folder}"
server_prog="$build/tests/peer/fake_document_server"
probe="$build/tests/peer/document_client_probe"
for p in "$server_prog" "$probe"; do [ -x "$p" ] || { echo "missing $p"; exit 1; }; done
source "$(dirname "$0")/lib/loopback.sh"

# A tree with Chinese names and blanks; the document is binary.
source_file="$work/tree/公共文档/项目 资料/报告 2015.bin"
mkdir -p "$work/tree/公共文档/项目 资料" "$work/tree/Other"
echo "not this one" > "$work/tree/公共文档/readme.txt"
head -c 300000 /dev/urandom > "$source_file"

"$server_prog" --tree "$work/tree" --port-file "$work/port" --exit-after-download > "$work/server.log" 2>&1 &
server_pid=$!
track "$server_pid"
wait_for_port "$work/port"

if ! "$probe" --port "$port" --path "公共文档/项目 资料/报告 2015.bin" --out "$work/out" > "$work/probe.log" 2>&1; then
  echo "the probe failed"; cat "$work/probe.log"; cat "$work/server.log"; exit 1
fi
# Blanks are removed from the stored name.
cmp "$source_file" "$work/out/报告2015.bin" || { echo "the download differs"; exit 1; }
grep -qx 'root 公共文档' "$work/probe.log" || { cat "$work/probe.log"; exit 1; }
grep -qx 'opened 项目 资料' "$work/probe.log" || { cat "$work/probe.log"; exit 1; }
grep -q '^downloaded ' "$work/probe.log" || { cat "$work/probe.log"; exit 1; }

wait_for_exit "$server_pid" "the server (after the download)"
for log in "$work/server.log" "$work/probe.log"; do
  if grep -q 'runtime error\|ERROR: [A-Za-z]*Sanitizer' "$log"; then cat "$log"; exit 1; fi
done
[ "$(grep -c '^received DUSE$' "$work/server.log")" = 1 ] || { cat "$work/server.log"; exit 1; }
grep -q secret "$work/server.log" "$work/probe.log" && { echo "the password was printed"; exit 1; }
echo "ok"
