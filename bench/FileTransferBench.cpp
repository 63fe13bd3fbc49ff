// Throughput of the file-server client on loopback, both directions: a file
// uploaded to and downloaded from the fake file server, which runs on a
// thread of its own. Every copy is checked byte for byte (outside the timing).
// The size is 100 MB, or KVX_FILE_BENCH_BYTES.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "peer/FakeFileServerThread.h"
#include "peer/LoopbackFileClient.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// The limit given to every upload and download.
constexpr auto kTimeout = std::chrono::minutes(2);

// A fresh folder for one benchmark, removed afterwards.
struct WorkDir {
  // A new UUID in the name keeps separate runs out of each other's folders. Removal uses the
  // error_code overload, so a failure doesn't throw from the destructor.
  WorkDir() : path_(std::filesystem::temp_directory_path() / ("kvx-file-bench-" + platform::newUuidText())) {
    std::filesystem::create_directories(path_);
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// With the variable unset the size is 100,000,000 bytes. Text that strtoull can't read gives 0.
std::uint64_t transferSize() {
  const char* text = std::getenv("KVX_FILE_BENCH_BYTES");
  return text ? std::strtoull(text, nullptr, 10) : 100ULL * 1000 * 1000;
}

// Seeding with the size gives the same bytes for the same size on every run. Only whole 8-byte
// words are filled, so for size 20 the last 4 bytes stay zero.
std::string randomBytes(std::uint64_t size) {
  std::string data(static_cast<std::size_t>(size), '\0');
  std::mt19937_64 rng(size);
  for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
    std::uint64_t v = rng();
    std::memcpy(data.data() + i, &v, 8);
  }
  return data;
}

void writeFile(const std::filesystem::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

void BM_UploadLoopback(benchmark::State& state) {
  const std::uint64_t size = transferSize();
  WorkDir dir;
  peer::FakeFileServerThread server;
  peer::LoopbackFileClient client("127.0.0.1", server.port(), dir.path());
  std::string data = randomBytes(size);
  std::filesystem::path source = dir.path() / "upload.bin";
  writeFile(source, data);
  // Once untimed, so the server's memory for the file is in use already.
  if (!client.upload(source, "upload.bin", "BENCH-UP", kTimeout)) state.SkipWithError("warm-up upload failed");

  // The round number overwrites the first eight bytes, so each round's content and hash differ
  // from the last. min keeps the copy inside files shorter than eight bytes.
  std::uint64_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    std::memcpy(data.data(), &round, std::min<std::size_t>(sizeof round, data.size()));  // a new file each round
    writeFile(source, data);
    // The expected hash is taken while paused. After the upload, the server's stored copy is
    // hashed through withServer and compared, and a failed upload or a mismatch marks the
    // benchmark as skipped.
    std::string expected = platform::md5Hex(data);
    state.ResumeTiming();

    bool ok = client.upload(source, "upload.bin", "BENCH-UP", kTimeout);

    state.PauseTiming();
    std::string stored;
    server.withServer([&](peer::FakeFileServer& s) {
      if (const auto* f = s.file("BENCH-UP")) stored = platform::md5Hex(f->data);
    });
    if (!ok || stored != expected) state.SkipWithError("the server's copy differs");
    state.ResumeTiming();
  }
  // The rate is iterations times size, for example 3 × 100,000,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_DownloadLoopback(benchmark::State& state) {
  const std::uint64_t size = transferSize();
  WorkDir dir;
  peer::FakeFileServerThread server;
  std::string data = randomBytes(size);
  const std::string expected = platform::md5Hex(data);
  // The file is stored on the server once, and every round downloads that same id.
  server.withServer([&](peer::FakeFileServer& s) { s.putFile("BENCH-DOWN", "download.bin", data); });
  peer::LoopbackFileClient client("127.0.0.1", server.port(), dir.path());

  for (auto _ : state) {
    state.PauseTiming();
    // This deletes the previous round's copy so each download writes anew. On the first round
    // there is nothing to delete, and remove just returns false.
    std::filesystem::remove(client.fileFolder() / "BENCH-DOWN_download.bin");
    state.ResumeTiming();

    auto copy = client.download("BENCH-DOWN", kTimeout);

    state.PauseTiming();
    if (!copy || platform::fileMD5(*copy) != expected) state.SkipWithError("the downloaded copy differs");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Three fixed rounds each, timed by the wall clock.
BENCHMARK(BM_UploadLoopback)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadLoopback)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The application object exists before any benchmark runs and lasts until they are all done.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
