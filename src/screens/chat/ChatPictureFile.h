#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

class QImage;

namespace screens {

// Reads a picture file, redraws it upright (by its orientation tag) and
// writes it as a new JPEG of that quality (0-100) at `target`, atomically:
// the source is never moved or changed. The JPEG's size in bytes; nothing
// when the source is no readable picture or the target cannot be written.
// Safe off the main thread.
std::optional<std::uint64_t> writeUprightJpeg(const std::filesystem::path& source,
                                              const std::filesystem::path& target, int quality);
// The same for a picture already in memory (one taken with the camera).
std::optional<std::uint64_t> writeJpeg(const QImage& picture, const std::filesystem::path& target, int quality);

}  // namespace screens
