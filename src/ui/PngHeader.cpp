// A PNG's size from its header chunk, which libpng reads first and checks
// before Qt's reader tells a size.
#include <cstring>

#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

namespace {

// The signature, then the header chunk: its length, "IHDR", 13 bytes of
// fields and its CRC.
constexpr qint64 kPngHeaderBytes = 8 + 8 + 13 + 4;
// libpng's default limit on either side.
constexpr quint32 kMaxPngSide = 1'000'000;

// The CRC of a chunk's type and data (CRC-32, as zlib computes it).
quint32 pngChunkCrc(const unsigned char* bytes, qint64 count) {
  quint32 crc = 0xFFFFFFFFu;
  for (qint64 i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The combinations of bit depth and colour type a PNG may have.
bool isPngPixelFormat(unsigned depth, unsigned colour) {
  switch (colour) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
    case 2: case 4: case 6: return depth == 8 || depth == 16;  // colour, grey with alpha, colour with alpha
    default: return false;
  }
}

}  // namespace

std::optional<QSize> walkPng(HeaderBytes& walk) {
  const unsigned char* bytes = walk.at(0, kPngHeaderBytes);
  if (!bytes || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
  const unsigned char* chunk = bytes + 8;
  if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
  if (pngChunkCrc(chunk + 4, 4 + 13) != bigEndian32(chunk + 8 + 13)) return std::nullopt;
  const unsigned char* fields = chunk + 8;
  const quint32 width = bigEndian32(fields), height = bigEndian32(fields + 4);
  const unsigned depth = fields[8], colour = fields[9], compression = fields[10], filter = fields[11],
                 interlace = fields[12];
  if (width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide) return std::nullopt;
  if (!isPngPixelFormat(depth, colour) || compression != 0 || filter != 0 || interlace > 1) return std::nullopt;
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace ui::pictureheaders
