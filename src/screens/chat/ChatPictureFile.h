#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

class QImage;

namespace screens {

// What writing a picture to send as a JPEG came to.
struct WrittenPicture {
  enum class Outcome { Written, Unreadable, TooLarge, NotWritten };
  Outcome outcome = Outcome::Unreadable;
  // The JPEG's size in bytes, once written.
  std::uint64_t bytes = 0;
};

// Reads a picked picture file (one of the picture formats received pictures
// take, by its signature), decodes it whole and upright (by its orientation
// tag) and writes it as a new JPEG of that quality (0-100) at `target`,
// atomically: the source is never moved or changed. A picture larger than a
// decode may take (ui::kDecodeLimitMegabytes) is refused by its header
// before any pixel is decoded; one within it costs its whole bitmap (400 MB
// for 100 million pixels) while it is encoded, so it is meant for the
// large-decode queue. Safe off the main thread.
WrittenPicture writeUprightJpeg(const std::filesystem::path& source, const std::filesystem::path& target, int quality);
// The same for a picture already in memory (one taken with the camera): the
// JPEG's size; nothing when the picture is null or the target cannot be written.
std::optional<std::uint64_t> writeJpeg(const QImage& picture, const std::filesystem::path& target, int quality);

}  // namespace screens
