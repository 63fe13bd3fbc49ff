#!/usr/bin/env bash
# Runs the command-reader fuzzer for 60 seconds. It needs a clang build of its
# own (libFuzzer), kept under the test build folder and configured on first use.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
src="$(cd "$(dirname "$0")/../.." && pwd)"
fuzz_build="$build/fuzz-clang"
seconds="${KVX_FUZZ_SECONDS:-60}"

if [ ! -f "$fuzz_build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$src" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKVX_BUILD_FUZZ=ON -DKVX_SANITIZE=OFF -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$fuzz_build" --target fuzz_command_readers -j 4 >/dev/null

corpus="$fuzz_build/corpus-command-readers"
mkdir -p "$corpus"
cd "$fuzz_build"
"$fuzz_build/fuzz/fuzz_command_readers" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" "$src/fuzz/corpus/command_readers" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
