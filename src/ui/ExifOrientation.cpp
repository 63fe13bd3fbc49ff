// The orientation entry of a JPEG's EXIF block, found as Qt's JPEG reader
// finds it, so that a photograph's size upright is the size Qt turns it to.
#include <cstring>

#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

namespace {

// The block as Qt's data stream reads it: a field that does not fit in
// what is left reads as 0, takes what is left, and fails the reading.
class ExifFields {
 public:
  explicit ExifFields(QByteArrayView bytes) : bytes_(bytes) {}
  void setLittleEndian(bool little) { little_ = little; }
  quint32 field(int size) {
    if (at_ + size > bytes_.size()) {
      at_ = bytes_.size();
      failed_ = true;
      return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data()) + at_;
    at_ += size;
    if (size == 2) return little_ ? littleEndian16(bytes) : bigEndian16(bytes);
    return little_ ? littleEndian32(bytes) : bigEndian32(bytes);
  }
  quint32 u16() { return field(2); }
  quint32 u32() { return field(4); }
  bool ok() const { return !failed_; }
  qint64 at() const { return at_; }
  void seek(qint64 to) { at_ = to; }

 private:
  QByteArrayView bytes_;
  qint64 at_ = 0;
  bool little_ = false;
  bool failed_ = false;
};

// The "Exif" name and its two zero bytes; the TIFF structure's offsets count from after them.
constexpr qint64 kExifNameBytes = 6;
// EXIF 2.3 has at most five directories; Qt reads ten at most.
constexpr int kMaxDirectories = 10;
constexpr quint32 kOrientationTag = 0x0112;
constexpr quint32 kShortType = 3;

}  // namespace

std::optional<int> exifOrientation(QByteArrayView exif) {
  if (exif.size() < kExifNameBytes || std::memcmp(exif.data(), "Exif\0\0", kExifNameBytes) != 0) return std::nullopt;
  ExifFields fields(exif);
  fields.seek(kExifNameBytes);
  const quint32 order = fields.u16();
  if (order == 0x4949)
    fields.setLittleEndian(true);
  else if (order != 0x4d4d)
    return std::nullopt;
  if (fields.u16() != 0x2a) return std::nullopt;
  quint32 offset = fields.u32();
  for (int directory = 0; directory < kMaxDirectories; ++directory) {
    // Only forwards, and within the block.
    if (qint64(offset) < fields.at() - kExifNameBytes || qint64(offset) + kExifNameBytes >= exif.size())
      return std::nullopt;
    fields.seek(qint64(offset) + kExifNameBytes);
    for (quint32 entries = fields.u16(); entries > 0 && fields.ok(); --entries) {
      const quint32 tag = fields.u16(), type = fields.u16(), components = fields.u32(), value = fields.u16();
      fields.u16();
      if (tag != kOrientationTag) continue;
      // The first orientation entry counts, whatever it says.
      if (components != 1 || type != kShortType || value < 1 || value > 8) return std::nullopt;
      return static_cast<int>(value);
    }
    offset = fields.u32();
    if (!fields.ok() || offset == 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ui::pictureheaders
