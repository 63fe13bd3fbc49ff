#include "ui/ReceivedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "ui/PictureHeaders.h"

namespace ui::receivedpictures {

namespace {

constexpr qsizetype kSignatureBytes = 32;
// The most bytes a pixel takes once decoded (32-bit colour).
constexpr qint64 kBytesPerPixel = 4;

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
  return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// The named reader only: Qt must not pick another from the content.
void setUp(QImageReader& reader, bool upright) {
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(kAllocationLimitMegabytes);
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

void tellObserver(const Decoded& decoded) {
  std::function<void(const Decoded&)> observer;
  {
    std::lock_guard lock(observerMutex());
    observer = observerSlot();
  }
  if (observer) observer(decoded);
}

// The decodes that hold more than kConcurrentDecodeMegabytes go one at a
// time, so that no more than one such set of buffers lives at once.
std::mutex& largeDecodes() {
  static std::mutex mutex;
  return mutex;
}

qint64 bitmapBytes(QSize size) { return qint64(size.width()) * size.height() * kBytesPerPixel; }

int megabytesFor(QSize size) { return static_cast<int>(bitmapBytes(size) / (1024 * 1024)) + 1; }

bool withinPixelLimit(QSize size) {
  return !size.isEmpty() && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

bool turnsSideways(const QImageReader& reader, bool upright) {
  return upright && (reader.transformation() & QImageIOHandler::TransformationRotate90);
}

// The size the reader gives the picture as stored: a GIF's from its header
// (Qt's reader would read the whole file to tell it); invalid when unknown.
QSize storedSizeOf(QIODevice& device, const char* format, QImageReader& reader) {
  if (qstrcmp(format, "gif") == 0) return pictureheaders::gifSize(device).value_or(QSize());
  return reader.size();
}

// Reads with `reader` the bitmap of `made`, and scales it down into `box`
// when one is given (a reader that cannot decode scaled makes the whole
// bitmap, then the picture of `copy` from it): one at a time with the other
// large decodes when what that holds (the bitmaps, and a JPEG's
// coefficients) comes to more than the bound or is not known. The observer
// is told of it.
QImage readHeld(QImageReader& reader, QSize made, std::optional<qint64> coefficients, QSize box = {},
                QSize copy = {}) {
  qint64 held = -1;
  if (made.isValid() && coefficients)
    held = bitmapBytes(made) + (copy.isValid() && copy != made ? bitmapBytes(copy) : 0) + *coefficients;
  const bool large = held < 0 || held > qint64(kConcurrentDecodeMegabytes) * 1024 * 1024;
  std::unique_lock oneAtATime(largeDecodes(), std::defer_lock);
  if (large) oneAtATime.lock();
  QImage image = reader.read();
  if (image.isNull()) return {};
  QSize largest = image.size();
  if (box.isValid()) {
    largest = made;
    // Fitted upright, as the box is meant.
    const QSize shown = fittedSize(image.size(), box);
    if (shown != image.size()) image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (oneAtATime.owns_lock()) oneAtATime.unlock();
  tellObserver({largest, held, large});
  return image;
}

QImage readFrom(QIODevice& device, const char* format, bool upright, QSize box) {
  const bool scaled = decodesScaled(device.peek(kSignatureBytes));
  // What the decoder holds besides the bitmap: nothing but for a JPEG that
  // keeps its coefficients (unknown when its header does not tell).
  std::optional<qint64> coefficients = 0;
  if (qstrcmp(format, "jpeg") == 0) {
    const auto frame = pictureheaders::jpegFrame(device);
    coefficients = frame ? std::optional<qint64>(frame->coefficientBytes) : std::nullopt;
  }
  QImageReader reader(&device, format);
  setUp(reader, upright);
  const QSize stored = storedSizeOf(device, format, reader);
  if (!box.isValid() || box.isEmpty()) return readHeld(reader, stored, coefficients);
  if (!withinPixelLimit(stored)) return {};
  // The box is for the picture upright; the reader scales the bitmap as stored.
  const QSize storedBox = turnsSideways(reader, upright) ? box.transposed() : box;
  const QSize target = fittedSize(stored, storedBox);
  if (scaled) {
    if (target != stored) reader.setScaledSize(target);
    reader.setAllocationLimit(std::max(kAllocationLimitMegabytes, megabytesFor(target)));
    return readHeld(reader, target, coefficients);
  }
  reader.setAllocationLimit(std::max(kAllocationLimitMegabytes, megabytesFor(stored)));
  return readHeld(reader, stored, coefficients, box, target);
}

QSize sizeFrom(QIODevice& device, const char* format, bool upright) {
  if (qstrcmp(format, "gif") == 0) {
    const QSize size = pictureheaders::gifSize(device).value_or(QSize());
    return withinPixelLimit(size) ? size : QSize();
  }
  QImageReader reader(&device, format);
  setUp(reader, upright);
  QSize size = reader.size();
  if (!reader.canRead() || !withinPixelLimit(size)) return {};
  if (turnsSideways(reader, upright)) size.transpose();
  return size;
}

// Opens a regular file (a pipe or a device would block or never end) and
// names its picture format by its first bytes, which stay unread.
const char* openPicture(const QString& path, QFile& file) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return formatOf(file.peek(kSignatureBytes));
}

}  // namespace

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

QImage read(const QString& path, bool upright, QSize box) {
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return {};
  return readFrom(file, format, upright, box);
}

QImage decode(const QByteArray& bytes, bool upright, QSize box) {
  const char* format = formatOf(bytes);
  if (!format) return {};
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return readFrom(buffer, format, upright, box);
}

QSize sizeOf(const QString& path, bool upright) {
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return {};
  return sizeFrom(file, format, upright);
}

QSize sizeOfBytes(const QByteArray& bytes, bool upright) {
  const char* format = formatOf(bytes);
  if (!format) return {};
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return sizeFrom(buffer, format, upright);
}

void setDecodeObserver(std::function<void(const Decoded&)> observer) {
  std::lock_guard lock(observerMutex());
  observerSlot() = std::move(observer);
}

}  // namespace ui::receivedpictures
