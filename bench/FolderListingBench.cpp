// Reading the rows of a folder message a peer sent: a listing of 100,000
// entries, half files and half spread over sub-folders (few large ones, or
// a new folder for nearly every entry). Run from a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/FolderListingBench

#include <benchmark/benchmark.h>

#include <string>

#include "data/FolderListing.h"

namespace {

constexpr int kEntries = 100000;

// Every odd entry lies in one of `folders` sub-folders.
std::string listing(int folders) {
  std::string content = "H\n";
  for (int i = 0; i < kEntries; ++i) {
    if (i % 2 == 0)
      content += "file" + std::to_string(i) + ".txt;G" + std::to_string(i) + "\n";
    else
      content += "Folder" + std::to_string((i / 2) % folders) + "\\inner" + std::to_string(i) + ".doc;G" +
                 std::to_string(i) + "\n";
  }
  return content + "T";
}

void BM_ParseListingOf100000(benchmark::State& state) {
  const int folders = static_cast<int>(state.range(0));
  const std::string content = listing(folders);
  for (auto _ : state) {
    auto rows = data::FolderListing::ParseMessageFromContent(content, std::nullopt);
    if (rows.size() != static_cast<std::size_t>(kEntries / 2 + folders)) state.SkipWithError("wrong rows");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ParseListingOf100000)->Arg(10)->Arg(kEntries / 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
