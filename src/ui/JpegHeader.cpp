// A JPEG's frame and orientation, as libjpeg reads its header for Qt: the
// markers up to the first scan.
#include <QByteArray>
#include <algorithm>
#include <vector>

#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

namespace {

// libjpeg's limits: its component count and its largest side.
constexpr int kMaxJpegComponents = 10;
constexpr int kMaxJpegSide = 65500;
// The most components one scan carries.
constexpr int kMaxScanComponents = 4;
// The sample precision of the libjpeg Qt uses; a frame of another does not decode.
constexpr int kJpegPrecision = 8;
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

// The frames libjpeg decodes: baseline, extended and progressive, with
// Huffman or arithmetic coding. It stops at the others (lossless,
// hierarchical).
bool isDecodedFrame(unsigned char marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

bool isProgressiveMarker(unsigned char marker) { return marker == 0xC2 || marker == 0xCA; }

// Segments libjpeg passes over, whose length it does not check: a length
// below 2 is taken as none, and the next marker is looked for after it.
bool isSkippedSegment(unsigned char marker) {
  return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC;
}

// Segments whose content libjpeg reads (tables, restarts, frames, scans).
bool isReadSegment(unsigned char marker) {
  return isFrameMarker(marker) || marker == 0xC4 || marker == 0xCC || marker == 0xDA || marker == 0xDB ||
         marker == 0xDD;
}

}  // namespace

std::optional<PictureHeader> walkJpeg(HeaderBytes& walk) {
  const unsigned char* bytes = walk.at(0, 2);
  if (!bytes || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  std::optional<PictureHeader> frame;
  std::vector<JpegComponent> components;
  bool progressive = false;
  // Qt takes the EXIF block from every APP1 segment, one after another.
  QByteArray exif;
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
    // The end, a second start, or a marker libjpeg does not know: it decodes no picture.
    if (!isSkippedSegment(marker) && !isReadSegment(marker)) return std::nullopt;
    if (!(bytes = walk.at(at, 2))) return std::nullopt;
    const qint64 length = bigEndian16(bytes);
    if (length < 2) {
      if (!isSkippedSegment(marker)) return std::nullopt;
      at += 2;
      continue;
    }
    if (isFrameMarker(marker)) {
      // Precision, height, width, component count, then each component's
      // ID, sampling factors and table.
      if (!isDecodedFrame(marker) || frame || !(bytes = walk.at(at + 2, 6))) return std::nullopt;
      const QSize size(static_cast<int>(bigEndian16(bytes + 3)), static_cast<int>(bigEndian16(bytes + 1)));
      const int count = bytes[5];
      if (bytes[0] != kJpegPrecision || size.isEmpty() || size.width() > kMaxJpegSide ||
          size.height() > kMaxJpegSide || count < 1 || count > kMaxJpegComponents || length != 8 + 3 * count)
        return std::nullopt;
      for (int i = 0; i < count; ++i) {
        if (!(bytes = walk.at(at + 8 + 3 * i, 3))) return std::nullopt;
        const int h = bytes[1] >> 4, v = bytes[1] & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
        components.push_back({h, v});
      }
      frame = PictureHeader{size, 1, 0};
      progressive = isProgressiveMarker(marker);
    } else if (marker == 0xDA) {
      // The first scan: with fewer components than the frame, more scans follow.
      if (!frame || !(bytes = walk.at(at + 2, 1))) return std::nullopt;
      const int inScan = bytes[0];
      if (inScan < 1 || inScan > kMaxScanComponents || length != 6 + 2 * inScan) return std::nullopt;
      if (progressive || inScan < static_cast<int>(components.size()))
        frame->coefficientBytes = coefficientBytesOf(frame->size, components);
      if (!exif.isEmpty()) frame->exifOrientation = exifOrientation(exif).value_or(1);
      return frame;
    } else if (marker == 0xDD && length != 4) {
      // A restart interval is two bytes.
      return std::nullopt;
    } else if (marker == 0xE1 && length > 2) {
      if (!(bytes = walk.at(at + 2, length - 2))) return std::nullopt;
      exif.append(reinterpret_cast<const char*>(bytes), length - 2);
    }
    at += length;
  }
}

}  // namespace ui::pictureheaders
