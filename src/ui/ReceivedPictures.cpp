#include "ui/ReceivedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace ui::receivedpictures {

namespace {

constexpr qsizetype kSignatureBytes = 16;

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

QImage readFrom(QIODevice& device, const char* format, bool upright) {
  QImageReader reader(&device, format);
  setUp(reader, upright);
  return reader.read();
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

const char* formatOfFile(const QString& path) {
  // A pipe or a device would block or never end: regular files only.
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return nullptr;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return formatOf(file.read(kSignatureBytes));
}

namespace {

// Opens a regular file (a pipe or a device would block or never end) and
// names its picture format by its first bytes, which stay unread.
const char* openPicture(const QString& path, QFile& file) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return formatOf(file.peek(kSignatureBytes));
}

}  // namespace

QImage read(const QString& path, bool upright) {
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return {};
  return readFrom(file, format, upright);
}

QSize sizeOf(const QString& path, bool upright) {
  QFile file;
  const char* format = openPicture(path, file);
  if (!format) return {};
  QImageReader reader(&file, format);
  setUp(reader, upright);
  QSize size = reader.size();
  if (!reader.canRead() || size.isEmpty()) return {};
  // What the allocation limit refuses to decode is no picture either.
  const QImage::Format pixels = reader.imageFormat();
  const int bits = pixels == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(pixels).bitsPerPixel();
  const qint64 bytes = qint64(size.width()) * size.height() * std::max(bits, 8) / 8;
  if (bytes > qint64(kAllocationLimitMegabytes) * 1024 * 1024) return {};
  if (upright && (reader.transformation() & QImageIOHandler::TransformationRotate90)) size.transpose();
  return size;
}

QImage decode(const QByteArray& bytes, bool upright) {
  const char* format = formatOf(bytes);
  if (!format) return {};
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return readFrom(buffer, format, upright);
}

}  // namespace ui::receivedpictures
