#!/usr/bin/env bash
# The fuzz targets' two steps, run by CTest (tests/CMakeLists.txt):
#
#   fuzz.sh build BUILD JOBS      configures the clang tree BUILD/fuzz-clang (on
#                                 first use) and builds every fuzz target in it
#                                 at once (`fuzz_all`) with JOBS compile jobs;
#   fuzz.sh run BUILD TARGET      runs one built target for KVX_FUZZ_SECONDS
#                                 (60 by default, the same for every target) on
#                                 a working corpus seeded from
#                                 fuzz/corpus/<TARGET without "fuzz_">.
#
# The targets run side by side, so each is bounded in memory: 1.5 GB in all
# and 512 MB for any one allocation (eight of them and the sanitizer suite fit
# a 24 GB machine). An input that runs for 10 s counts as a hang.
set -euo pipefail

src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"

fuzz_tree() { echo "$(cd "${1:?build folder}" && pwd)/fuzz-clang"; }

build_all() {
  local tree jobs launcher=()
  tree="$(fuzz_tree "$1")"
  jobs="${2:-4}"
  mkdir -p "$tree"
  # ./test starts this build beside the main tree's; the CTest step then
  # waits here for it (one build of the tree at a time) and finds it done.
  exec 9>"$tree.lock"
  flock 9
  if [ ! -f "$tree/CMakeCache.txt" ]; then
    if command -v ccache >/dev/null; then
      launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    # Line tables are all a sanitizer's report needs (file and line of each
    # frame, inlined ones too), and they keep the tree a fraction of the size.
    # -O1, the level libFuzzer's own guide builds with, compiles the tree
    # markedly faster than -O2 and still fuzzes at full speed for our readers.
    # Without ccache the widget libraries compile against precompiled headers
    # (KVX_PCH), as in the main tree.
    CC=clang CXX=clang++ cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
      -DKVX_BUILD_FUZZ=ON -DKVX_SANITIZE=OFF -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF \
      "${launcher[@]}" >/dev/null
  fi
  cmake --build "$tree" --target fuzz_all -j "$jobs" | tail -n 5
  return "${PIPESTATUS[0]}"
}

run_one() {
  local tree target seconds corpus_name corpus
  tree="$(fuzz_tree "$1")"
  target="${2:?target}"
  seconds="${KVX_FUZZ_SECONDS:-60}"
  corpus_name="${target#fuzz_}"
  if [ ! -x "$tree/fuzz/$target" ]; then
    echo "$target was not built in $tree (the fuzz_build step builds it)" >&2
    return 1
  fi
  # Qt's and the fonts' memory kept for the life of the process is not a leak of ours.
  export QT_QPA_PLATFORM=offscreen
  export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp"
  corpus="$tree/corpus-${corpus_name//_/-}"
  mkdir -p "$corpus" "$tree/artifacts"
  cd "$tree"
  "$tree/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=1536 -malloc_limit_mb=512 -artifact_prefix="$tree/artifacts/$target-" \
    -print_final_stats=1 "$corpus" "$src/fuzz/corpus/$corpus_name" 2>&1 | tail -n 25
  return "${PIPESTATUS[0]}"
}

case "${1:-}" in
  build) build_all "${2:?build folder}" "${3:-4}" ;;
  run) run_one "${2:?build folder}" "${3:?target}" ;;
  *) echo "usage: fuzz.sh build BUILD [JOBS] | fuzz.sh run BUILD TARGET" >&2; exit 2 ;;
esac
