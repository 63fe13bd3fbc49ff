# Sourced by the fuzz scripts. `run_fuzzer BUILD TARGET CORPUS` builds the
# libFuzzer target in a clang build of its own (kept under the test build
# folder, configured on first use) and runs it for KVX_FUZZ_SECONDS (60 by
# default) on a working corpus seeded from fuzz/corpus/CORPUS. An input that
# runs for 10 s counts as a hang; memory is bounded at 2 GB.
run_fuzzer() {
  local build target corpus_name src fuzz_build seconds corpus
  build="$(cd "${1:?build folder}" && pwd)"
  target="${2:?target}"
  corpus_name="${3:?corpus}"
  src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
  fuzz_build="$build/fuzz-clang"
  seconds="${KVX_FUZZ_SECONDS:-60}"

  if [ ! -f "$fuzz_build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$src" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKVX_BUILD_FUZZ=ON -DKVX_SANITIZE=OFF -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$fuzz_build" --target "$target" -j 3 >/dev/null

  corpus="$fuzz_build/corpus-${corpus_name//_/-}"
  mkdir -p "$corpus"
  cd "$fuzz_build"
  "$fuzz_build/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" "$src/fuzz/corpus/$corpus_name" 2>&1 | tail -n 25
  return "${PIPESTATUS[0]}"
}
