// A GIF's size as Qt's GIF reader makes it: the logical screen, or where
// the screen gives a side as 0, the first frame's reach on that side.
#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

std::optional<QSize> walkGif(HeaderBytes& walk) {
  // The signature, then the logical screen: width, height, flags.
  const unsigned char* bytes = walk.at(0, 13);
  if (!bytes || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F') return std::nullopt;
  int width = static_cast<int>(littleEndian16(bytes + 6)), height = static_cast<int>(littleEndian16(bytes + 8));
  qint64 at = 13;
  if (bytes[10] & 0x80) at += 3 * (2 << (bytes[10] & 0x07));
  for (;;) {
    if (!(bytes = walk.at(at, 1))) return std::nullopt;
    if (bytes[0] == 0x2C) {
      // The first frame: left, top, width, height.
      if (!(bytes = walk.at(at + 1, 8))) return std::nullopt;
      // Qt also disbelieves a screen side over ten times the frame's and
      // 163,840, which 16 bits cannot give.
      if (width <= 0) width = static_cast<int>(littleEndian16(bytes) + littleEndian16(bytes + 4));
      if (height <= 0) height = static_cast<int>(littleEndian16(bytes + 2) + littleEndian16(bytes + 6));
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

}  // namespace ui::pictureheaders
