#include "ui/PictureHeaders.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <vector>

namespace ui::pictureheaders {

namespace {

// A header's bytes in memory: given whole, or read from a device's start in
// pieces that grow, as far as the walk asks, never past kHeaderWalkLimit;
// puts the device back where it was when it goes.
class HeaderBytes {
 public:
  explicit HeaderBytes(QByteArrayView bytes) : view_(bytes.first(std::min<qsizetype>(bytes.size(), kHeaderWalkLimit))) {}
  explicit HeaderBytes(QIODevice& device) : device_(&device), kept_(device.pos()) {}
  ~HeaderBytes() {
    if (device_ && read_) device_->seek(kept_);
  }
  HeaderBytes(const HeaderBytes&) = delete;
  HeaderBytes& operator=(const HeaderBytes&) = delete;

  // The `count` bytes at `offset`, or nullptr past the limit or the end.
  const unsigned char* at(qint64 offset, qint64 count) {
    if (count <= 0 || offset < 0 || offset + count > kHeaderWalkLimit) return nullptr;
    while (offset + count > view_.size())
      if (!readMore()) return nullptr;
    return reinterpret_cast<const unsigned char*>(view_.data()) + offset;
  }

 private:
  // The next piece of the device: as much again as is held (at least
  // kFirstHeaderRead), up to the limit.
  bool readMore() {
    if (!device_ || ended_ || held_.size() >= kHeaderWalkLimit) return false;
    if (!read_) {
      read_ = true;
      if (device_->isSequential() || !device_->seek(0)) {
        ended_ = true;
        return false;
      }
    }
    const qint64 wanted = std::min(kHeaderWalkLimit, std::max(kFirstHeaderRead, 2 * qint64(held_.size())));
    const qsizetype had = held_.size();
    held_.resize(wanted);
    qsizetype got = had;
    while (got < wanted) {
      const qint64 n = device_->read(held_.data() + got, wanted - got);
      if (n <= 0) {
        ended_ = true;
        break;
      }
      got += n;
    }
    held_.resize(got);
    view_ = held_;
    return got > had;
  }

  QByteArrayView view_;
  QIODevice* device_ = nullptr;
  qint64 kept_ = 0;
  QByteArray held_;
  bool read_ = false;
  bool ended_ = false;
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

std::optional<JpegFrame> walkJpeg(HeaderBytes& walk) {
  const unsigned char* bytes = walk.at(0, 2);
  if (!bytes || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  std::optional<JpegFrame> frame;
  std::vector<JpegComponent> components;
  bool progressive = false;
  qint64 at = 2;
  for (;;) {
    // The next marker as libjpeg finds it: bytes other than 0xFF are passed
    // over (it warns of them and decodes on), then the fill bytes; 0xFF 0x00
    // is no marker and is passed over too.
    if (!(bytes = walk.at(at, 1))) return std::nullopt;
    ++at;
    if (bytes[0] != 0xFF) continue;
    do {
      if (!(bytes = walk.at(at, 1))) return std::nullopt;
      ++at;
    } while (bytes[0] == 0xFF);
    const unsigned char marker = bytes[0];
    if (marker == 0x00) continue;
    // Markers that stand alone.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // The end, or a second start: libjpeg decodes no picture.
    if (marker == 0xD8 || marker == 0xD9) return std::nullopt;
    if (!(bytes = walk.at(at, 2))) return std::nullopt;
    const int length = bigEndian16(bytes);
    if (length < 2) return std::nullopt;
    if (isFrameMarker(marker)) {
      // Precision, height, width, component count, then each component's
      // ID, sampling factors and table.
      if (frame || !(bytes = walk.at(at + 2, 6))) return std::nullopt;
      const QSize size(bigEndian16(bytes + 3), bigEndian16(bytes + 1));
      const int count = bytes[5];
      if (size.isEmpty() || count < 1 || count > kMaxJpegComponents || length < 8 + 3 * count) return std::nullopt;
      for (int i = 0; i < count; ++i) {
        if (!(bytes = walk.at(at + 8 + 3 * i, 3))) return std::nullopt;
        const int h = bytes[1] >> 4, v = bytes[1] & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
        components.push_back({h, v});
      }
      frame = JpegFrame{size, 0};
      progressive = isProgressiveMarker(marker);
    } else if (marker == 0xDA) {
      // The first scan: with fewer components than the frame, more scans follow.
      if (!frame || !(bytes = walk.at(at + 2, 1))) return std::nullopt;
      if (progressive || bytes[0] < static_cast<int>(components.size()))
        frame->coefficientBytes = coefficientBytesOf(frame->size, components);
      return frame;
    }
    at += length;
  }
}

std::optional<QSize> walkGif(HeaderBytes& walk) {
  // The signature, then the logical screen: width, height, flags.
  const unsigned char* bytes = walk.at(0, 13);
  if (!bytes || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F') return std::nullopt;
  int width = littleEndian16(bytes + 6), height = littleEndian16(bytes + 8);
  qint64 at = 13;
  if (bytes[10] & 0x80) at += 3 * (2 << (bytes[10] & 0x07));
  for (;;) {
    if (!(bytes = walk.at(at, 1))) return std::nullopt;
    if (bytes[0] == 0x2C) {
      // The first frame: left, top, width, height.
      if (!(bytes = walk.at(at + 1, 8))) return std::nullopt;
      // Qt also disbelieves a screen side over ten times the frame's and
      // 163,840, which 16 bits cannot give.
      if (width <= 0) width = littleEndian16(bytes) + littleEndian16(bytes + 4);
      if (height <= 0) height = littleEndian16(bytes + 2) + littleEndian16(bytes + 6);
      return QSize(width, height);
    }
    if (bytes[0] != 0x21 || !(bytes = walk.at(at + 1, 1))) return std::nullopt;
    // An extension: its label, then blocks of a length byte and that many
    // bytes, up to a length of 0. Qt's decoder reads the first block of a
    // graphic control or application extension whatever its length, 0 too.
    const bool firstBlockRead = bytes[0] == 0xF9 || bytes[0] == 0xFF;
    at += 2;
    if (firstBlockRead) {
      if (!(bytes = walk.at(at, 1))) return std::nullopt;
      at += 1 + bytes[0];
    }
    for (;;) {
      if (!(bytes = walk.at(at, 1))) return std::nullopt;
      ++at;
      if (bytes[0] == 0) break;
      at += bytes[0];
    }
  }
}

}  // namespace

std::optional<JpegFrame> jpegFrame(QIODevice& device) {
  HeaderBytes walk(device);
  return walkJpeg(walk);
}

std::optional<JpegFrame> jpegFrame(QByteArrayView bytes) {
  HeaderBytes walk(bytes);
  return walkJpeg(walk);
}

std::optional<QSize> gifSize(QIODevice& device) {
  HeaderBytes walk(device);
  return walkGif(walk);
}

std::optional<QSize> gifSize(QByteArrayView bytes) {
  HeaderBytes walk(bytes);
  return walkGif(walk);
}

}  // namespace ui::pictureheaders
