// End to end on loopback: uploads a file of the given size to a file server,
// downloads it back and checks that both are byte-identical.
//   file_transfer_check --host H --port P --size BYTES --dir WORKDIR
// Prints the throughput of both directions; exits 0 when the copy is identical.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "peer/LoopbackFileClient.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Fills the file with pseudo-random 64-bit words from a generator seeded with the size, so a given
// size always yields the same bytes. The 1 MiB block is refilled each round and only the bytes
// still owed are written: 2.5 MiB goes out as 1 MiB, 1 MiB, then 0.5 MiB.
void writeRandomFile(const std::filesystem::path& path, std::uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 rng(size);
  std::string block(1 << 20, '\0');
  for (std::uint64_t left = size; left > 0;) {
    for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
      std::uint64_t v = rng();
      std::memcpy(block.data() + i, &v, 8);
    }
    std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// Decimal megabytes per second; a zero duration gives 0 instead of a division by zero. For example
// 16,000,000 bytes in 2 seconds gives 8.0.
double mbPerSecond(std::uint64_t bytes, std::chrono::steady_clock::duration d) {
  double seconds = std::chrono::duration<double>(d).count();
  return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  // 16 MiB, that is 16,777,216 bytes, when --size is not given.
  std::uint64_t size = 16 << 20;
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  // Arguments are read in flag-value pairs; an unknown flag is skipped together with its value,
  // and a final flag without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--host") == 0) host = argv[i + 1];
    else if (std::strcmp(argv[i], "--port") == 0) port = static_cast<std::uint16_t>(std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--size") == 0) size = std::strtoull(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
  }
  std::filesystem::path source = dir / "source.bin";
  writeRandomFile(source, size);
  // The upload stores the file under this GUID and the download fetches it back by the same one.
  const std::string guid = "E2E" + platform::newUuidText();
  const auto timeout = std::chrono::minutes(2);

  peer::LoopbackFileClient client(host, port, dir);
  auto t0 = std::chrono::steady_clock::now();
  if (!client.upload(source, "source.bin", guid, timeout)) {
    std::fprintf(stderr, "file_transfer_check: the upload failed\n");
    return 1;
  }
  auto t1 = std::chrono::steady_clock::now();
  auto copy = client.download(guid, timeout);
  auto t2 = std::chrono::steady_clock::now();
  if (!copy) {
    std::fprintf(stderr, "file_transfer_check: the download failed\n");
    return 1;
  }
  // Both digests are optional; an unreadable source fails the check through !sent even when the
  // download's digest is missing too, and the copy's size is compared besides the digest.
  auto sent = platform::fileMD5(source), got = platform::fileMD5(*copy);
  std::printf("upload   %llu bytes: %.1f MB/s\ndownload %llu bytes: %.1f MB/s\n",
              static_cast<unsigned long long>(size), mbPerSecond(size, t1 - t0),
              static_cast<unsigned long long>(size), mbPerSecond(size, t2 - t1));
  if (!sent || sent != got || platform::fileSize(*copy) != static_cast<std::int64_t>(size)) {
    std::fprintf(stderr, "file_transfer_check: the copy differs (%s vs %s)\n", sent.value_or("-").c_str(),
                 got.value_or("-").c_str());
    return 1;
  }
  std::printf("identical (md5 %s)\n", sent->c_str());
  return 0;
}
