#include "ui/PictureHeaders.h"

#include <QIODevice>
#include <algorithm>
#include <vector>

namespace ui::pictureheaders {

namespace {

// Reads the few bytes of a header at offsets from the device's start, so
// that the blocks between are skipped by seeking, never read; puts the
// device back where it was when it goes.
class HeaderWalk {
 public:
  explicit HeaderWalk(QIODevice& device) : device_(device), kept_(device.pos()) {}
  ~HeaderWalk() { device_.seek(kept_); }
  HeaderWalk(const HeaderWalk&) = delete;
  HeaderWalk& operator=(const HeaderWalk&) = delete;

  // `count` bytes at `offset` (at most 16), or false past the limit or the end.
  bool read(qint64 offset, int count, unsigned char* into) {
    if (count <= 0 || count > 16 || offset < 0 || offset + count > kHeaderWalkLimit) return false;
    if (device_.isSequential() || !device_.seek(offset)) return false;
    return device_.read(reinterpret_cast<char*>(into), count) == count;
  }

 private:
  QIODevice& device_;
  qint64 kept_;
};

int bigEndian16(const unsigned char* bytes) { return (bytes[0] << 8) | bytes[1]; }
int littleEndian16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// libjpeg's component limit; a frame claiming more does not decode.
constexpr int kMaxJpegComponents = 10;
// 64 coefficients of 2 bytes.
constexpr qint64 kCoefficientBlockBytes = 128;

struct JpegComponent {
  int horizontal = 1;
  int vertical = 1;
};

qint64 roundedUpTo(qint64 value, qint64 multiple) { return (value + multiple - 1) / multiple * multiple; }

// The decoder's whole-image coefficient arrays: for each component, its
// blocks across and down, each rounded up to its sampling factor.
qint64 coefficientBytesOf(QSize size, const std::vector<JpegComponent>& components) {
  int maxH = 1, maxV = 1;
  for (const JpegComponent& c : components) {
    maxH = std::max(maxH, c.horizontal);
    maxV = std::max(maxV, c.vertical);
  }
  qint64 bytes = 0;
  for (const JpegComponent& c : components) {
    const qint64 across = (qint64(size.width()) * c.horizontal + qint64(maxH) * 8 - 1) / (qint64(maxH) * 8);
    const qint64 down = (qint64(size.height()) * c.vertical + qint64(maxV) * 8 - 1) / (qint64(maxV) * 8);
    bytes += roundedUpTo(across, c.horizontal) * roundedUpTo(down, c.vertical) * kCoefficientBlockBytes;
  }
  return bytes;
}

bool isFrameMarker(unsigned char marker) {
  // SOF0 to SOF15, but for DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressiveMarker(unsigned char marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

}  // namespace

std::optional<JpegFrame> jpegFrame(QIODevice& device) {
  HeaderWalk walk(device);
  unsigned char bytes[16];
  if (!walk.read(0, 2, bytes) || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  std::optional<JpegFrame> frame;
  std::vector<JpegComponent> components;
  bool progressive = false;
  qint64 at = 2;
  for (;;) {
    if (!walk.read(at, 2, bytes) || bytes[0] != 0xFF) return std::nullopt;
    const unsigned char marker = bytes[1];
    ++at;
    // Fill bytes before a marker.
    if (marker == 0xFF) continue;
    ++at;
    // Markers that stand alone.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (marker == 0xD9) return std::nullopt;
    if (!walk.read(at, 2, bytes)) return std::nullopt;
    const int length = bigEndian16(bytes);
    if (length < 2) return std::nullopt;
    if (isFrameMarker(marker)) {
      // Precision, height, width, component count, then each component's
      // ID, sampling factors and table.
      if (frame || !walk.read(at + 2, 6, bytes)) return std::nullopt;
      const QSize size(bigEndian16(bytes + 3), bigEndian16(bytes + 1));
      const int count = bytes[5];
      if (size.isEmpty() || count < 1 || count > kMaxJpegComponents || length < 8 + 3 * count) return std::nullopt;
      for (int i = 0; i < count; ++i) {
        if (!walk.read(at + 8 + 3 * i, 3, bytes)) return std::nullopt;
        const int h = bytes[1] >> 4, v = bytes[1] & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
        components.push_back({h, v});
      }
      frame = JpegFrame{size, 0};
      progressive = isProgressiveMarker(marker);
    } else if (marker == 0xDA) {
      // The first scan: with fewer components than the frame, more scans follow.
      if (!frame || !walk.read(at + 2, 1, bytes)) return std::nullopt;
      if (progressive || bytes[0] < static_cast<int>(components.size()))
        frame->coefficientBytes = coefficientBytesOf(frame->size, components);
      return frame;
    }
    at += length;
  }
}

std::optional<QSize> gifSize(QIODevice& device) {
  HeaderWalk walk(device);
  unsigned char bytes[16];
  // The signature, then the logical screen: width, height, flags.
  if (!walk.read(0, 13, bytes) || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F') return std::nullopt;
  int width = littleEndian16(bytes + 6), height = littleEndian16(bytes + 8);
  qint64 at = 13;
  if (bytes[10] & 0x80) at += 3 * (2 << (bytes[10] & 0x07));
  for (;;) {
    if (!walk.read(at, 1, bytes)) return std::nullopt;
    if (bytes[0] == 0x2C) {
      // The first frame: left, top, width, height.
      if (!walk.read(at + 1, 8, bytes)) return std::nullopt;
      // Qt also disbelieves a screen side over ten times the frame's and
      // 163,840, which 16 bits cannot give.
      if (width <= 0) width = littleEndian16(bytes) + littleEndian16(bytes + 4);
      if (height <= 0) height = littleEndian16(bytes + 2) + littleEndian16(bytes + 6);
      return QSize(width, height);
    }
    if (bytes[0] != 0x21 || !walk.read(at + 1, 1, bytes)) return std::nullopt;
    // An extension: its label, then blocks of a length byte and that many
    // bytes, up to a length of 0. Qt's decoder reads the first block of a
    // graphic control or application extension whatever its length, 0 too.
    const bool firstBlockRead = bytes[0] == 0xF9 || bytes[0] == 0xFF;
    at += 2;
    if (firstBlockRead) {
      if (!walk.read(at, 1, bytes)) return std::nullopt;
      at += 1 + bytes[0];
    }
    for (;;) {
      if (!walk.read(at, 1, bytes)) return std::nullopt;
      ++at;
      if (bytes[0] == 0) break;
      at += bytes[0];
    }
  }
}

}  // namespace ui::pictureheaders
