#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace data {

// A decoded picture. The data layer only holds and hands on pictures; the
// screens' layer makes them and reads them back through its own subclass.
class Image {
 public:
  virtual ~Image() = default;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // Pixels per point: a picture drawn for a sharper screen has more.
  virtual double scale() const { return 1.0; }
  // How the bitmap must be turned to stand upright, as the platform numbers
  // it: 0 up, 1 down, 2 left, 3 right, 4 to 7 the same mirrored.
  virtual int orientation() const { return 0; }
};

using ImageRef = std::shared_ptr<const Image>;

// A picture's bitmap size and orientation, as a decoded `Image` reports them.
struct PictureSize {
  int pixelWidth = 0;
  int pixelHeight = 0;
  int orientation = 0;
  bool operator==(const PictureSize&) const = default;
};

// What the first bytes of a file told of its picture's size.
struct SizeWithin {
  // Nothing when the file gives no size, or none within the bytes read.
  std::optional<PictureSize> size;
  // Whether its header went on past the bytes read: a read of more of it may tell.
  bool unfinished = false;
};

// A decode planned from the file's header, to run later on any thread:
// `large` when it would hold more than the pool's threads may hold side by
// side (or its header does not tell), so that it waits in the large-decode
// queue (platform::runPlanned).
struct PlannedDecode {
  bool large = false;
  std::function<ImageRef()> decode;
};

// Turns files into pictures for the data layer, which includes no toolkit.
// `decodeFile` runs on the global pool, so implementations must allow calls
// from any thread at once.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // The picture in the file, or nullptr when the file is missing or no
  // picture the decoder knows.
  virtual ImageRef decodeFile(const std::filesystem::path& file) const = 0;
  // The picture fitted into a square of `side` points of this screen (its
  // pixels at the screen's scale), its aspect kept, never enlarged: decoded
  // at that size where the format allows, so a photo costs the pixels it is
  // shown at. By default the whole picture. Any thread.
  virtual ImageRef decodeFileFitted(const std::filesystem::path& file, double /*side*/) const {
    return decodeFile(file);
  }
  // `decodeFileFitted` planned from the file's header, read now (any
  // thread). By default never large.
  virtual PlannedDecode planFileFitted(const std::filesystem::path& file, double side) const {
    return {false, [this, file, side] { return decodeFileFitted(file, side); }};
  }
  // What `decodeFile` would give for the file's size, read from its header
  // where the decoder can (without decoding the pixels); nullopt when it
  // would give no picture. By default the file is decoded.
  virtual std::optional<PictureSize> readSize(const std::filesystem::path& file) const {
    ImageRef image = decodeFile(file);
    if (!image) return std::nullopt;
    return PictureSize{image->pixelWidth(), image->pixelHeight(), image->orientation()};
  }
  // `readSize` from the file's first `bytes` bytes at most, so that a
  // caller that must not wait long reads no more; nothing (and unfinished)
  // when the header goes on past them. By default the whole `readSize`.
  virtual SizeWithin readSizeWithin(const std::filesystem::path& file, std::uint64_t /*bytes*/) const {
    return {readSize(file), false};
  }
  // One of the application's own pictures by name ("head_photokvx@2x");
  // nullptr when there is none. Main thread.
  virtual ImageRef imageNamed(const std::string& name) const = 0;
};

}  // namespace data
