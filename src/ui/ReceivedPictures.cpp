#include "ui/ReceivedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/WorkTally.h"
#include "ui/Delays.h"
#include "ui/PictureHeaders.h"

namespace ui::receivedpictures {

namespace {

constexpr qsizetype kSignatureBytes = 32;
// The most bytes a pixel takes once decoded (32-bit colour).
constexpr qint64 kBytesPerPixel = 4;

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
  return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// The named reader only: Qt must not pick another from the content. Its
// allocation limit is left as the program set it at its start: it is the
// process's, not this reader's.
void setUp(QImageReader& reader, bool upright) {
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(upright);
}

std::mutex& observerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const Decoded&)>& observerSlot() {
  static std::function<void(const Decoded&)> observer;
  return observer;
}

std::function<void(const Decoded&)>& beginObserverSlot() {
  static std::function<void(const Decoded&)> observer;
  return observer;
}

void tell(std::function<void(const Decoded&)>& slot, const Decoded& decoded) {
  std::function<void(const Decoded&)> observer;
  {
    std::lock_guard lock(observerMutex());
    observer = slot;
  }
  if (observer) observer(decoded);
}

platform::LargeDecodeQueue* gLargeDecodes = nullptr;

// What a picture whose bytes begin with `head` takes a pixel once decoded:
// Qt keeps a PNG of 16-bit samples at 64 bits a pixel.
qint64 bytesPerPixelOf(QByteArrayView head) {
  const bool png16 = qstrcmp(formatOf(head), "png") == 0 && head.size() > 24 && head.sliced(12, 4) == "IHDR" &&
                     static_cast<unsigned char>(head[24]) == 16;
  return png16 ? 2 * kBytesPerPixel : kBytesPerPixel;
}

qint64 bitmapBytes(QSize size, qint64 perPixel = kBytesPerPixel) {
  return qint64(size.width()) * size.height() * perPixel;
}

bool withinPixelLimit(QSize size, qint64 pixels = kMaxPicturePixels) {
  return !size.isEmpty() && qint64(size.width()) * size.height() <= pixels;
}

// What a decode that makes `made` (and then `copy` from it, when another
// size) holds with the decoder's own `coefficients` (negative when not
// known); -1 when not known.
qint64 heldBy(QSize made, QSize copy, qint64 coefficients, qint64 perPixel) {
  if (!made.isValid() || coefficients < 0) return -1;
  return bitmapBytes(made, perPixel) + (copy.isValid() && copy != made ? bitmapBytes(copy, perPixel) : 0) +
         coefficients;
}

std::optional<pictureheaders::PictureHeader> headerOf(QIODevice& device, const char* format) {
  return pictureheaders::readHeader(device, format).header;
}

// The size the picture stands at: turned as its EXIF block asks when `upright`.
QSize uprightSize(const pictureheaders::PictureHeader& header, bool upright) {
  return upright && header.sideways() ? header.size.transposed() : header.size;
}

// What a read of a header within `limit` bytes tells of the picture's size
// (the picture's own, its header never read past the limit): an empty size
// where a decode fitted into a box would give a null image.
SizeRead sizeFrom(QIODevice& device, const char* format, bool upright, qint64 limit) {
  const pictureheaders::HeaderRead read = pictureheaders::readHeader(device, format, limit);
  if (!read.header) return {{}, read.pastLimit};
  if (!withinPixelLimit(read.header->size)) return {};
  return {uprightSize(*read.header, upright), false};
}

// Opens a regular file (a pipe or a device would block or never end) and
// names its picture format by its first bytes, which stay unread.
const char* openPicture(const QString& path, QFile& file) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  ++platform::workTally().pictureFilesOpened;
  return formatOf(file.peek(kSignatureBytes));
}

}  // namespace

bool PlannedDecode::unfittedWithin(QSize size) const {
  return withinPixelLimit(size, bounds_.pixels) && bitmapBytes(size, bytesPerPixel_) <= bounds_.unfittedBytes;
}

void PlannedDecode::planFrom(QIODevice& device, const char* format, bool upright, QSize box, Bounds bounds) {
  format_ = format;
  upright_ = upright;
  bounds_ = bounds;
  const QByteArray head = device.peek(kSignatureBytes);
  const bool scaled = decodesScaled(head);
  bytesPerPixel_ = bytesPerPixelOf(head);
  // The size and orientation from the header, as the reader will take them,
  // and what the decoder holds besides the bitmap: nothing but for a JPEG
  // that keeps its coefficients (unknown when its header does not tell).
  const auto header = headerOf(device, format);
  const qint64 coefficients = header ? header->coefficientBytes : -1;
  const QSize stored = header ? header->size : QSize();
  const bool sideways = upright && header && header->sideways();
  refused_ = false;
  if (!box.isValid() || box.isEmpty()) {
    // Bounded by its header's size; one whose header does not tell, by the
    // reader's size before the decode.
    if (stored.isValid() && !unfittedWithin(stored)) {
      refused_ = true;
      tooLarge_ = !stored.isEmpty();
      return;
    }
    made_ = stored;
    held_ = heldBy(stored, {}, coefficients, bytesPerPixel_);
    return;
  }
  if (!withinPixelLimit(stored, bounds.pixels)) {
    refused_ = true;
    tooLarge_ = !stored.isEmpty();
    return;
  }
  // The box is for the picture upright; the reader scales the bitmap as stored.
  const QSize storedBox = sideways ? box.transposed() : box;
  const QSize target = fittedSize(stored, storedBox);
  if (scaled) {
    if (target != stored) scaledTo_ = target;
    made_ = target;
    held_ = heldBy(target, {}, coefficients, bytesPerPixel_);
    return;
  }
  // Decoded whole, then fitted upright into the box, as the box is meant:
  // never past what a decode may take.
  if (bitmapBytes(stored, bytesPerPixel_) > kDecodeLimitBytes) {
    refused_ = true;
    tooLarge_ = true;
    return;
  }
  box_ = box;
  made_ = stored;
  held_ = heldBy(stored, target, coefficients, bytesPerPixel_);
}

QImage PlannedDecode::decodeFrom(QIODevice& device) const {
  QImageReader reader(&device, format_);
  setUp(reader, upright_);
  // Planned without a size (its header did not tell): the reader's own
  // reading of the header bounds it, before any pixel is decoded.
  if (!made_.isValid() && !unfittedWithin(reader.size())) return {};
  if (scaledTo_.isValid()) reader.setScaledSize(scaledTo_);
  tell(beginObserverSlot(), {made_, held_, large()});
  QImage image = reader.read();
  if (image.isNull()) return {};
  const QSize largest = box_.isValid() ? made_ : image.size();
  if (box_.isValid()) {
    const QSize shown = fittedSize(image.size(), box_);
    if (shown != image.size()) image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  tell(observerSlot(), {largest, held_, large()});
  return image;
}

QImage PlannedDecode::run() const {
  if (refused_) return {};
  if (!bytes_.isEmpty()) {
    QByteArray copy = bytes_;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return decodeFrom(buffer);
  }
  // Opened again: the file may have changed since its header was read.
  QFile file;
  const char* format = openPicture(path_, file);
  if (!format || qstrcmp(format, format_) != 0) return {};
  return decodeFrom(file);
}

namespace {

// Received pictures: what is ever shown; without a box, what a small decode makes.
constexpr qint64 kUnfittedBytes = qint64(kUnfittedDecodeMegabytes) * 1024 * 1024;

}  // namespace

PlannedDecode plan(const QString& path, bool upright, QSize box) {
  PlannedDecode planned;
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return planned;
  planned.path_ = path;
  planned.planFrom(file, format, upright, box, {kMaxPicturePixels, kUnfittedBytes});
  return planned;
}

PlannedDecode planPicked(const QString& path, int shorterSide) {
  PlannedDecode planned;
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return planned;
  QSize box;
  if (shorterSide > 0) {
    // Fitted into the box whose shorter side is `shorterSide`, of the
    // picture's upright aspect. A header that does not tell gives no box,
    // and a fitted decode without one gives nothing.
    const auto header = headerOf(file, format);
    if (!header) return planned;
    const QSize upright = uprightSize(*header, true);
    const qint64 shorter = std::min(upright.width(), upright.height());
    if (shorter > shorterSide) {
      const double f = double(shorterSide) / double(shorter);
      box = QSize(static_cast<int>(std::ceil(upright.width() * f)), static_cast<int>(std::ceil(upright.height() * f)));
    } else {
      box = upright;
    }
  }
  planned.path_ = path;
  planned.planFrom(file, format, true, box, {kMostWholePixels, kDecodeLimitBytes});
  return planned;
}

PlannedDecode planBytes(const QByteArray& bytes, bool upright, QSize box) {
  PlannedDecode planned;
  const char* format = formatOf(bytes);
  if (!format) return planned;
  planned.bytes_ = bytes;
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  planned.planFrom(buffer, format, upright, box, {kMaxPicturePixels, kUnfittedBytes});
  return planned;
}

QImage read(const QString& path, bool upright, QSize box) { return plan(path, upright, box).run(); }

QImage decode(const QByteArray& bytes, bool upright, QSize box) { return planBytes(bytes, upright, box).run(); }

void setLargeDecodeQueue(platform::LargeDecodeQueue* queue) { gLargeDecodes = queue; }

platform::LargeDecodeQueue* largeDecodeQueue() { return gLargeDecodes; }

void decodeInBackground(QObject* owner, platform::LargeDecodeQueue::Asker asker, std::function<PlannedDecode()> plan,
                        std::function<void(QImage)> done, std::function<bool()> wanted,
                        std::function<QImage(QImage)> shape) {
  struct State {
    PlannedDecode planned;
    QImage image;
    bool handedOver = false;
  };
  auto state = std::make_shared<State>();
  auto decodeNow = [state, wanted = std::move(wanted), shape = std::move(shape)] {
    if (!wanted || wanted()) state->image = state->planned.run();
    if (shape) state->image = shape(std::move(state->image));
  };
  QPointer<QObject> guard(owner);
  const bool guarded = owner != nullptr;
  auto finish = [state, guard, guarded, done = std::move(done)] {
    if (guarded && !guard) return;
    if (done) done(std::move(state->image));
  };
  const bool queued = largeDecodeQueue() != nullptr;
  inBackground(
      owner,
      [state, plan = std::move(plan), decodeNow, queued] {
        if (plan) state->planned = plan();
        // A large one waits for the queue, unless there is none.
        if (state->planned.large() && queued) {
          state->handedOver = true;
          return;
        }
        decodeNow();
      },
      [state, asker, decodeNow, finish, owner] {
        if (!state->handedOver) return finish();
        // Handed over from the main thread: a pool thread never touches the queue.
        if (platform::LargeDecodeQueue* queue = largeDecodeQueue()) return queue->run(asker, decodeNow, finish);
        inBackground(owner, decodeNow, finish);
      });
}

const char* formatOf(QByteArrayView head) {
  if (startsWith(head, "\x89PNG\r\n\x1a\n")) return "png";
  if (startsWith(head, "\xff\xd8\xff")) return "jpeg";
  if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return "gif";
  if (startsWith(head, "BM") && head.size() >= 14) return "bmp";
  if (startsWith(head, "RIFF") && head.size() >= 12 && head.sliced(8, 4) == "WEBP") return "webp";
  return nullptr;
}

bool decodesScaled(QByteArrayView head) {
  if (qstrcmp(formatOf(head), "jpeg") == 0) return true;
  if (qstrcmp(formatOf(head), "png") != 0 || head.size() < 29) return false;
  // The header chunk: bit depth (24), colour type (25), interlacing (28).
  // Only 8-bit colour (2), colour with alpha (6) and grey with alpha (4)
  // pictures, not interlaced, are read a row at a time into a smaller one.
  const auto depth = static_cast<unsigned char>(head[24]), colour = static_cast<unsigned char>(head[25]);
  const auto interlaced = static_cast<unsigned char>(head[28]);
  return head.sliced(12, 4) == "IHDR" && depth == 8 && (colour == 2 || colour == 4 || colour == 6) && interlaced == 0;
}

const char* formatOfFile(const QString& path) {
  QFile file;
  return openPicture(path, file);
}

QSize fittedSize(QSize size, QSize box) {
  if (size.isEmpty()) return {};
  if (!box.isValid() || box.isEmpty() || (size.width() <= box.width() && size.height() <= box.height())) return size;
  // The kit's own fitting of a picture into a size (compressImageWithPixelSize),
  // so that a picture decoded fitted has the size measured from its header.
  const double r = double(size.width()) / size.height();
  const double w = box.width(), h = box.height();
  const QSizeF target = r > w / h ? QSizeF(w, w / r) : QSizeF(h * r, h);
  return QSize(std::max(1, static_cast<int>(target.width())), std::max(1, static_cast<int>(target.height())));
}

QSize sizeOf(const QString& path, bool upright) {
  return sizeWithin(path, pictureheaders::kHeaderWalkLimit, upright).size;
}

SizeRead sizeWithin(const QString& path, qint64 limit, bool upright) {
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return {};
  return sizeFrom(file, format, upright, limit);
}

QSize sizeOfBytes(const QByteArray& bytes, bool upright) {
  const char* format = formatOf(bytes);
  if (!format) return {};
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return sizeFrom(buffer, format, upright, pictureheaders::kHeaderWalkLimit).size;
}

void setDecodeObserver(std::function<void(const Decoded&)> observer) {
  std::lock_guard lock(observerMutex());
  observerSlot() = std::move(observer);
}

void setDecodeBeginObserver(std::function<void(const Decoded&)> observer) {
  std::lock_guard lock(observerMutex());
  beginObserverSlot() = std::move(observer);
}

}  // namespace ui::receivedpictures
