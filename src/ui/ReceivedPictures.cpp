#include "ui/ReceivedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace ui::receivedpictures {

namespace {

constexpr qsizetype kSignatureBytes = 16;

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
  return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

QImage readFrom(QIODevice& device, const char* format, bool upright) {
  // The named reader only: Qt must not pick another from the content.
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(kAllocationLimitMegabytes);
  reader.setAutoTransform(upright);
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

QImage read(const QString& path, bool upright) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const char* format = formatOf(file.peek(kSignatureBytes));
  if (!format) return {};
  return readFrom(file, format, upright);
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
