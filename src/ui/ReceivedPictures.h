#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <functional>

namespace ui {

// Pictures that came from servers and peers (received pictures, avatars,
// previews, the image browser, inline pictures of HTML messages) are read
// only as PNG, JPEG, GIF, BMP or WebP, told apart by their own signature
// bytes, and decoded by that format's reader alone: never SVG (its
// pictures may name local files) nor any other format Qt's plugins would
// pick from the content.
//
// A picture is decoded at the size it is shown at: given a box, it comes
// out fitted into it (its aspect kept, never enlarged). The JPEG reader,
// and the PNG reader for 8-bit colour pictures that are not interlaced (what
// cameras and screenshots make), decode it at that size directly, so a
// photo of any size up to kMaxPicturePixels costs its shown pixels; the
// other pictures (GIF, BMP, WebP, other PNGs) decode at full size first and
// are scaled down at once. A decode without a box stops at
// kAllocationLimitMegabytes.
//
// What a decode holds is known from the header before it starts: the
// bitmaps it makes, and for a progressive JPEG the coefficients of the whole
// image, which its decoder keeps whatever size it decodes to (2 to 6 bytes
// a pixel). A decode that holds more than kConcurrentDecodeMegabytes, or
// whose header does not tell, waits until no other such decode runs, so
// that the pool's threads decode several small pictures at once but never
// two large ones. Any thread.
namespace receivedpictures {

inline constexpr int kAllocationLimitMegabytes = 64;
// The most a decode may hold while others run: the pool's threads (one a
// core) then hold at most this each, beside one larger decode.
inline constexpr int kConcurrentDecodeMegabytes = 16;
// The largest picture shown, in pixels (a 12000 x 8000 photo is 96 million).
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// The format's reader name ("png", "jpeg", "gif", "bmp", "webp") of the
// bytes' signature; nullptr for anything else.
const char* formatOf(QByteArrayView head);
// Whether a picture whose bytes begin with `head` (its first 32 bytes at
// least) decodes directly at a smaller size.
bool decodesScaled(QByteArrayView head);
// The format of a regular file's first bytes; nullptr for anything else
// (folders, devices and pipes are never opened).
const char* formatOfFile(const QString& path);

// The picture of a regular file (turned upright when `upright`), fitted
// into `box` pixels when one is given; a null image when it is not one of
// the formats, claims more than kMaxPicturePixels, or does not decode
// within the limits.
QImage read(const QString& path, bool upright = true, QSize box = {});
// The same for bytes held in memory.
QImage decode(const QByteArray& bytes, bool upright = true, QSize box = {});
// The size the picture has upright, from its header alone (the pixels are
// not decoded, nor the file read past its header: a GIF's size is its
// logical screen's, as its decoder takes it); an empty size where a decode
// fitted into a box would give a null image for its format or its declared
// size.
QSize sizeOf(const QString& path, bool upright = true);
QSize sizeOfBytes(const QByteArray& bytes, bool upright = true);
// `size` fitted into `box`: its aspect kept, never enlarged, at least 1 x 1.
QSize fittedSize(QSize size, QSize box);

// What one decode cost: the largest bitmap it made (the picture itself, or
// the full-size picture a reader that cannot decode scaled made on the
// way), the bytes its header said it would hold (-1 when it did not tell),
// and whether it ran alone among the large decodes.
struct Decoded {
  QSize made;
  qint64 heldBytes = -1;
  bool oneAtATime = false;
};
// Told, from the decoding thread, of each decode. For tests that count what
// decoding costs; none by default.
void setDecodeObserver(std::function<void(const Decoded& decoded)> observer);

}  // namespace receivedpictures
}  // namespace ui
