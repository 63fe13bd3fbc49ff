#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <functional>

#include "platform/LargeDecodeQueue.h"
#include "ui/PictureDecodeLimit.h"

class QIODevice;
class QObject;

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
// kUnfittedDecodeMegabytes.
//
// Every bound is the program's own, checked on the picture's header before
// any pixel is decoded (never a limit set on Qt's readers, which is the
// whole process's: PictureDecodeLimit). A picture whose header does not
// tell its size is not decoded into a box; without one, Qt's reader
// measures it (QImageReader::size) before its read, or it is not decoded.
//
// What a decode holds is known from the header before it starts: the
// bitmaps it makes, and for a progressive JPEG the coefficients of the whole
// image, which its decoder keeps whatever size it decodes to (2 to 6 bytes
// a pixel). A decode is planned from the header first (plan, planBytes);
// one that holds more than kConcurrentDecodeMegabytes, or whose header does
// not tell, is large: the program runs it on the large-decode queue, one at
// a time (decodeInBackground, platform::runPlanned), and the pool's threads
// decode the small ones side by side. Any thread.
namespace receivedpictures {

// The most a decode without a box may make.
inline constexpr int kUnfittedDecodeMegabytes = 64;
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

class PlannedDecode;
// The decode of a regular file's picture (turned upright when `upright`),
// fitted into `box` pixels when one is given; it gives a null image when
// the file is not one of the formats, claims more than kMaxPicturePixels,
// or does not decode within the limits. The header is read now.
PlannedDecode plan(const QString& path, bool upright = true, QSize box = {});
// The same for bytes held in memory.
PlannedDecode planBytes(const QByteArray& bytes, bool upright = true, QSize box = {});

// A picture the person picked (to send, or as the own avatar), planned as a
// received one is but within what a decode may take (kMostWholePixels and
// kDecodeLimitMegabytes) rather than what is shown: decoded whole at its
// own size, or, given `shorterSide`, fitted so that its shorter side is
// that many pixels (never enlarged; the JPEG and PNG readers decode it at
// that size). Turned upright.
PlannedDecode planPicked(const QString& path, int shorterSide = 0);

// A decode planned from the picture's header alone (its format, its size
// and what its decoder will hold), to run later on any thread.
class PlannedDecode {
 public:
  // Nothing to decode: it gives a null image.
  PlannedDecode() = default;
  // Whether it would hold more than kConcurrentDecodeMegabytes, or its
  // header does not tell; never for a picture planned to give nothing.
  bool large() const { return !refused_ && (held_ < 0 || held_ > qint64(kConcurrentDecodeMegabytes) * 1024 * 1024); }
  // The bytes it will hold; -1 when its header does not tell.
  qint64 heldBytes() const { return held_; }
  // Refused because its header tells a size past its bounds: it gives a
  // null image.
  bool tooLarge() const { return tooLarge_; }
  // The decode; a null image when it does not decode within the limits.
  QImage run() const;

 private:
  friend PlannedDecode plan(const QString& path, bool upright, QSize box);
  friend PlannedDecode planBytes(const QByteArray& bytes, bool upright, QSize box);
  friend PlannedDecode planPicked(const QString& path, int shorterSide);
  // The most pixels a picture may have, and bytes a decode without a box may make.
  struct Bounds {
    qint64 pixels = 0;
    qint64 unfittedBytes = 0;
  };
  void planFrom(QIODevice& device, const char* format, bool upright, QSize box, Bounds bounds);
  // Whether a bitmap of that size stays within the bounds of a decode without a box.
  bool unfittedWithin(QSize size) const;
  QImage decodeFrom(QIODevice& device) const;

  QString path_;
  QByteArray bytes_;
  bool refused_ = true;
  bool tooLarge_ = false;
  const char* format_ = nullptr;
  bool upright_ = true;
  Bounds bounds_;
  // What a pixel of the decoded bitmap takes.
  qint64 bytesPerPixel_ = 4;
  // The reader's scaled size (invalid: the picture's own), and the box the
  // decoded bitmap is then fitted into (invalid: none).
  QSize scaledTo_;
  QSize box_;
  // The largest bitmap made.
  QSize made_;
  qint64 held_ = -1;
};

// Planned and decoded at once, on the calling thread.
QImage read(const QString& path, bool upright = true, QSize box = {});
QImage decode(const QByteArray& bytes, bool upright = true, QSize box = {});

// The queue the kit's large decodes wait in (the program's; tests hand in
// the simulated one). Without one a large decode runs where a small one
// would. Main thread.
void setLargeDecodeQueue(platform::LargeDecodeQueue* queue);
platform::LargeDecodeQueue* largeDecodeQueue();
// Off the main thread: `plan` runs on the kit's background pool
// (ui::inBackground), a small decode there too, a large one on the
// large-decode queue for `asker`; then `done` on the main thread with the
// picture, unless `owner` has been destroyed by then. `wanted`, when given,
// is asked on the decoding thread just before the decode: a decode no
// longer wanted gives a null image without decoding. `shape`, when given,
// runs on the decoding thread too, on what the decode gave (a null image
// included), and its picture is the one `done` takes: a scaling or a
// conversion costs the main thread nothing either.
void decodeInBackground(QObject* owner, platform::LargeDecodeQueue::Asker asker, std::function<PlannedDecode()> plan,
                        std::function<void(QImage)> done, std::function<bool()> wanted = {},
                        std::function<QImage(QImage)> shape = {});

// The size the picture has upright, from its header alone, read as the
// format's reader in Qt reads it (a GIF's size is its logical screen's,
// a photograph is turned by its EXIF orientation) without Qt's reader: the
// pixels are not decoded, nor the file read past its header, nor past
// pictureheaders::kHeaderWalkLimit. An empty size where a decode fitted into
// a box would give a null image for its format or its declared size.
QSize sizeOf(const QString& path, bool upright = true);
QSize sizeOfBytes(const QByteArray& bytes, bool upright = true);
// What the first `limit` bytes of a regular file tell of its picture's size
// (sizeOf's size): a file whose header goes on past them has no size yet,
// and says so.
struct SizeRead {
  QSize size;
  bool pastLimit = false;
};
SizeRead sizeWithin(const QString& path, qint64 limit, bool upright = true);
// `size` fitted into `box`: its aspect kept, never enlarged, at least 1 x 1.
QSize fittedSize(QSize size, QSize box);

// What one decode costs: the largest bitmap it makes (the picture itself,
// or the full-size picture a reader that cannot decode scaled makes on the
// way), the bytes its header said it would hold (-1 when it did not tell),
// and whether that made it large.
struct Decoded {
  QSize made;
  qint64 heldBytes = -1;
  bool large = false;
};
// Told, from the decoding thread, of each decode once it has ended; and
// just before its reader begins. For tests that count what decoding costs
// and when; none by default.
void setDecodeObserver(std::function<void(const Decoded& decoded)> observer);
void setDecodeBeginObserver(std::function<void(const Decoded& planned)> observer);

}  // namespace receivedpictures
}  // namespace ui
