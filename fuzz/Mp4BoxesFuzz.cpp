// The MPEG-4 box reader on any bytes (a voice clip or short video that came
// in a message): besides crashes, hangs and sanitizer reports it checks
// that what is kept stays within the reader's limits, and that a file read
// through the file system gives what the same bytes in memory give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/Mp4Boxes.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::filesystem::path scratchFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fuzz_mp4_boxes_" + std::to_string(getpid()) + ".m4a");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto info = platform::parseMp4Info(bytes);
  if (info) {
    check(info->tracks.size() <= platform::kMp4MaxTracks);
    check(info->compatibleBrands.size() <= platform::kMp4MaxBrands);
    for (const platform::Mp4Track& track : info->tracks) {
      const int degrees = track.rotationDegrees();
      check(degrees == -1 || degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270);
      check(track.matrixOffset <= size);
      (void)track.seconds();
    }
    (void)info->audioSeconds();
    (void)info->firstTrack("vide");
  }
  {
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const auto fromFile = platform::readMp4Info(scratchFile());
  check(static_cast<bool>(fromFile) == static_cast<bool>(info));
  if (info && fromFile) {
    check(fromFile->tracks.size() == info->tracks.size());
    check(fromFile->compatibleBrands == info->compatibleBrands);
    check(fromFile->movieDuration == info->movieDuration);
  }
  return 0;
}
