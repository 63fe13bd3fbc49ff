// A WebP's size as Qt's WebP reader tells it: libwebp's features of the
// file's first 40 bytes (the size of libwebp's features record, which is
// what Qt hands it): the canvas of an extended file, else the size in the
// VP8 or VP8L bitstream's own header.
#include <cstring>

#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

namespace {

constexpr qint64 kWebpFeatureBytes = 40;
constexpr qint64 kTagBytes = 4;
constexpr qint64 kChunkHeaderBytes = 8;
constexpr qint64 kRiffHeaderBytes = 12;
constexpr quint32 kVp8xChunkBytes = 10;
constexpr qint64 kVp8FrameHeaderBytes = 10;
constexpr qint64 kVp8lFrameHeaderBytes = 5;
constexpr quint32 kMaxChunkPayload = 0xFFFFFFFFu - kChunkHeaderBytes - 1;
constexpr quint32 kAnimationFlag = 0x02;
constexpr unsigned char kVp8lSignature = 0x2F;

enum class Features { Found, TooFew, Broken };

// libwebp's reading of what is left after a tag: the bytes and how many.
struct Rest {
  const unsigned char* at;
  qint64 count;
  void skip(qint64 n) {
    at += n;
    count -= n;
  }
  bool tagIs(const char* tag) const { return count >= kTagBytes && std::memcmp(at, tag, kTagBytes) == 0; }
};

bool isVp8lStart(const unsigned char* bytes, qint64 count) {
  return count >= kVp8lFrameHeaderBytes && bytes[0] == kVp8lSignature && (bytes[4] >> 5) == 0;
}

// A lossy key frame's header: its tag, the start code, then the sizes.
Features vp8Size(const Rest& rest, quint32 chunkBytes, QSize& size) {
  if (rest.count < kVp8FrameHeaderBytes) return Features::TooFew;
  const unsigned char* b = rest.at;
  if (b[3] != 0x9D || b[4] != 0x01 || b[5] != 0x2A) return Features::Broken;
  const quint32 bits = littleEndian24(b);
  const bool keyFrame = !(bits & 1);
  const bool knownProfile = ((bits >> 1) & 7) <= 3, shown = (bits >> 4) & 1;
  const int width = static_cast<int>(littleEndian16(b + 6) & 0x3FFF),
            height = static_cast<int>(littleEndian16(b + 8) & 0x3FFF);
  if (!keyFrame || !knownProfile || !shown || (bits >> 5) >= chunkBytes || width == 0 || height == 0)
    return Features::Broken;
  size = QSize(width, height);
  return Features::Found;
}

// A lossless bitstream's header: the signature, 14 bits of width less 1,
// 14 of height less 1, the alpha bit and a version of 0.
Features vp8lSize(const Rest& rest, QSize& size) {
  if (rest.count < kVp8lFrameHeaderBytes) return Features::TooFew;
  if (!isVp8lStart(rest.at, rest.count)) return Features::Broken;
  const quint32 bits = littleEndian32(rest.at + 1);
  size = QSize(static_cast<int>(bits & 0x3FFF) + 1, static_cast<int>((bits >> 14) & 0x3FFF) + 1);
  return Features::Found;
}

Features webpFeatures(const unsigned char* bytes, QSize& size) {
  Rest rest{bytes, kWebpFeatureBytes};
  // The RIFF header: its payload holds at least "WEBP" and one chunk's header.
  quint32 riffBytes = 0;
  if (rest.tagIs("RIFF")) {
    if (std::memcmp(rest.at + 8, "WEBP", kTagBytes) != 0) return Features::Broken;
    riffBytes = littleEndian32(rest.at + kTagBytes);
    if (riffBytes < kTagBytes + kChunkHeaderBytes || riffBytes > kMaxChunkPayload) return Features::Broken;
    rest.skip(kRiffHeaderBytes);
  }
  const bool riff = riffBytes > 0;
  // The extended header: its canvas, and whether it is animated.
  bool extended = false;
  QSize canvas;
  if (rest.tagIs("VP8X")) {
    if (littleEndian32(rest.at + kTagBytes) != kVp8xChunkBytes) return Features::Broken;
    const quint32 flags = littleEndian32(rest.at + 8);
    const quint64 width = littleEndian24(rest.at + 12) + 1ull, height = littleEndian24(rest.at + 15) + 1ull;
    if (width * height >= (1ull << 32)) return Features::Broken;
    if (!riff) return Features::Broken;
    canvas = QSize(static_cast<int>(width), static_cast<int>(height));
    extended = true;
    rest.skip(kChunkHeaderBytes + kVp8xChunkBytes);
    // An animation's features are its canvas.
    if (flags & kAnimationFlag) {
      size = canvas;
      return Features::Found;
    }
  }
  // Past here, bytes that run out leave an extended file its canvas.
  const auto tooFew = [&] {
    if (!extended) return Features::TooFew;
    size = canvas;
    return Features::Found;
  };
  if (rest.count < kTagBytes) return tooFew();
  // An extended file's chunks before its bitstream (ALPH, ICCP, ...).
  if (extended) {
    // In 32 bits, as libwebp counts them (a sum that wraps passes).
    quint32 total = kTagBytes + kChunkHeaderBytes + kVp8xChunkBytes;
    for (;;) {
      if (rest.count < kChunkHeaderBytes) return tooFew();
      const quint32 chunkBytes = littleEndian32(rest.at + kTagBytes);
      if (chunkBytes > kMaxChunkPayload) return Features::Broken;
      const quint32 onDisk = (quint32(kChunkHeaderBytes) + chunkBytes + 1u) & ~1u;
      total += onDisk;
      if (total > riffBytes) return Features::Broken;
      if (rest.tagIs("VP8 ") || rest.tagIs("VP8L")) break;
      if (qint64(onDisk) > rest.count) return tooFew();
      rest.skip(static_cast<qint64>(onDisk));
    }
  }
  // The bitstream's chunk header, or a bitstream without one.
  if (rest.count < kChunkHeaderBytes) return tooFew();
  quint32 chunkBytes = 0;
  bool lossless = false;
  if (rest.tagIs("VP8 ") || rest.tagIs("VP8L")) {
    lossless = rest.tagIs("VP8L");
    chunkBytes = littleEndian32(rest.at + kTagBytes);
    if (riffBytes >= kTagBytes + kChunkHeaderBytes && chunkBytes > riffBytes - kTagBytes - kChunkHeaderBytes)
      return Features::Broken;
    if (chunkBytes > kMaxChunkPayload) return Features::Broken;
    rest.skip(kChunkHeaderBytes);
  } else {
    lossless = isVp8lStart(rest.at, rest.count);
    chunkBytes = static_cast<quint32>(rest.count);
  }
  QSize image;
  const Features found = lossless ? vp8lSize(rest, image) : vp8Size(rest, chunkBytes, image);
  if (found == Features::TooFew) return tooFew();
  if (found == Features::Broken) return found;
  if (extended && image != canvas) return Features::Broken;
  size = image;
  return Features::Found;
}

}  // namespace

std::optional<QSize> walkWebp(HeaderBytes& walk) {
  const unsigned char* bytes = walk.at(0, kWebpFeatureBytes);
  QSize size;
  if (!bytes || webpFeatures(bytes, size) != Features::Found) return std::nullopt;
  return size;
}

}  // namespace ui::pictureheaders
