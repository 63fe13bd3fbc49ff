// A BMP's size from its file and info headers, checked as Qt's BMP reader
// checks them before it tells a size. Qt tells a picture stored downwards
// with a negative height; its bitmap is as high as the height's magnitude.
#include <cstdlib>
#include <limits>

#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

namespace {

constexpr qint64 kBmpFileHeaderBytes = 14;
// The info headers Qt reads in full (Windows 3, OS/2 2, Windows 4 and 5),
// and the bytes it reads of each; any other is read as the old 12-byte one.
constexpr qint64 kBmpWindowsInfoBytes = 40;
bool isFullInfoHeader(qint32 size) { return size == 40 || size == 64 || size == 108 || size == 124; }
qint64 infoBytesRead(qint32 size) { return size == 64 ? kBmpWindowsInfoBytes : size; }
constexpr qint64 kBmpOldInfoBytes = 12;
// Qt's reader refuses more pixels than this.
constexpr quint64 kMaxBmpPixels = 16384ull * 16384ull;
// Compressions: none, 8-bit and 4-bit runs, bit fields.
constexpr qint32 kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitFields = 3;

bool isBmpPixelFormat(int bits, qint32 compression) {
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  return compression == kBmpRgb || (bits == 4 && compression == kBmpRle4) || (bits == 8 && compression == kBmpRle8) ||
         ((bits == 16 || bits == 32) && compression == kBmpBitFields);
}

}  // namespace

std::optional<QSize> walkBmp(HeaderBytes& walk) {
  const unsigned char* bytes = walk.at(0, kBmpFileHeaderBytes + 4);
  if (!bytes || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const auto infoSize = static_cast<qint32>(littleEndian32(bytes + kBmpFileHeaderBytes));
  qint32 width = 0, height = 0, compression = kBmpRgb;
  int planes = 0, bits = 0;
  if (isFullInfoHeader(infoSize)) {
    if (!(bytes = walk.at(kBmpFileHeaderBytes, infoBytesRead(infoSize)))) return std::nullopt;
    width = static_cast<qint32>(littleEndian32(bytes + 4));
    height = static_cast<qint32>(littleEndian32(bytes + 8));
    planes = static_cast<qint16>(littleEndian16(bytes + 12));
    bits = static_cast<qint16>(littleEndian16(bytes + 14));
    compression = static_cast<qint32>(littleEndian32(bytes + 16));
  } else {
    if (!(bytes = walk.at(kBmpFileHeaderBytes, kBmpOldInfoBytes))) return std::nullopt;
    width = static_cast<qint16>(littleEndian16(bytes + 4));
    height = static_cast<qint16>(littleEndian16(bytes + 6));
    planes = static_cast<qint16>(littleEndian16(bytes + 8));
    bits = static_cast<qint16>(littleEndian16(bytes + 10));
  }
  if (planes != 1 || !isBmpPixelFormat(bits, compression)) return std::nullopt;
  if (height == std::numeric_limits<qint32>::min() || width <= 0 || height == 0) return std::nullopt;
  const qint32 rows = std::abs(height);
  if (quint64(width) * quint64(rows) > kMaxBmpPixels) return std::nullopt;
  return QSize(width, rows);
}

}  // namespace ui::pictureheaders
