#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One track of an MPEG-4 (or 3GPP) file, as its boxes describe it.
struct Mp4Track {
  std::string handler;          // "soun", "vide", ...
  std::uint32_t timescale = 0;  // units per second of `duration` (mdhd)
  std::uint64_t duration = 0;   // mdhd
  std::string sampleEntry;      // "mp4a", "avc1", ... (the first one)
  // Sound tracks.
  int channels = 0;
  int sampleRate = 0;
  int objectTypeIndication = 0;  // esds: 0x40 is MPEG-4 audio
  int audioObjectType = 0;       // AudioSpecificConfig: 2 is AAC LC
  // Picture tracks (the sample entry's coded size).
  int width = 0;
  int height = 0;
  // tkhd's transformation matrix (a, b, u, c, d, v, x, y, w) and where its
  // 36 bytes lie in the file.
  std::array<std::int32_t, 9> matrix{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
  std::uint64_t matrixOffset = 0;

  double seconds() const { return timescale ? static_cast<double>(duration) / timescale : 0.0; }
  // Clockwise turn the matrix asks for when showing the track: 0, 90, 180 or
  // 270; -1 for any other matrix.
  int rotationDegrees() const;
};

struct Mp4Info {
  std::string majorBrand;
  std::vector<std::string> compatibleBrands;
  std::uint32_t movieTimescale = 0;  // mvhd
  std::uint64_t movieDuration = 0;
  std::vector<Mp4Track> tracks;

  double movieSeconds() const { return movieTimescale ? static_cast<double>(movieDuration) / movieTimescale : 0.0; }
  // The first track with the handler, or nullptr.
  const Mp4Track* firstTrack(std::string_view handler) const;
  // The length of the sound: the first sound track's, else the movie's.
  double audioSeconds() const;
};

// What one file may make the reader keep or walk, whatever its boxes say:
// the files the client reads have one movie box, two or three tracks, a few
// brands and a handful of top-level boxes.
inline constexpr std::size_t kMp4MaxTracks = 16;
inline constexpr std::size_t kMp4MaxBrands = 32;
inline constexpr std::size_t kMp4MaxTopLevelBoxes = 256;
inline constexpr std::size_t kMp4MaxChildBoxes = 1024;
inline constexpr std::uint64_t kMp4MaxMovieBoxBytes = 8ull << 20;

// Reads the file's boxes (the movie box, never the media data); nothing when
// the file cannot be read or holds no movie box. Damaged boxes end the walk
// where they start, so a bad file gives what came before it. Only the first
// movie box is read; tracks and brands past the limits above are left out,
// and a walk stops after that many boxes.
std::optional<Mp4Info> readMp4Info(const std::filesystem::path& file);
// The same for a whole file held in memory.
std::optional<Mp4Info> parseMp4Info(std::string_view bytes);

// The matrix of a clockwise turn by 0, 90, 180 or 270 degrees for a picture
// of that size, as tkhd writes it.
std::array<std::int32_t, 9> mp4RotationMatrix(int degrees, int width, int height);

}  // namespace platform
