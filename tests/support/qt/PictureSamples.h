#pragma once
// Small pictures of every format the program reads, as other programs
// write them (Qt's writers, a camera's EXIF block, a GIF made by hand), and
// a count of the bytes reading pictures' headers takes from files.
#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSize>
#include <mutex>

#include "ui/PictureHeaders.h"

namespace testsupport {

// A picture of `size` with a band across it, so it is no single colour.
inline QImage sampleBitmap(QSize size, QImage::Format pixels = QImage::Format_RGB32) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  for (int y = size.height() / 3; y < size.height() / 2; ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb(230, 180, 40));
  return pixels == picture.format() ? picture : picture.convertToFormat(pixels);
}

// `picture` as Qt's writer of `format` writes it, at `quality` (-1: the
// writer's own; 100 makes a lossless WebP).
inline QByteArray written(const QImage& picture, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(picture);
  return bytes;
}

// The same WebP with an ICC profile, which Qt writes as an extended file
// (a VP8X chunk with its canvas, then ICCP, then the bitstream).
inline QByteArray extendedWebp(QSize size) {
  QImage picture = sampleBitmap(size);
  picture.setColorSpace(QColorSpace::SRgb);
  return written(picture, "webp");
}

// A JPEG of `picture` whose APP1 block holds an EXIF directory naming the
// orientation (1 to 8, as cameras write it), big- or little-endian, behind
// `before` (other segments, whole, such as another APP1).
inline QByteArray jpegWithOrientation(const QImage& picture, int exifOrientation, bool littleEndian = false,
                                      const QByteArray& before = {}) {
  const QByteArray jpeg = written(picture, "jpeg");
  const QByteArray order = littleEndian ? QByteArray("II\x2A\0\x08\0\0\0", 8) : QByteArray("MM\0\x2A\0\0\0\x08", 8);
  // One entry: the orientation tag, a short, one of them.
  QByteArray entry = littleEndian ? QByteArray("\x01\0\x12\x01\x03\0\x01\0\0\0", 10)
                                  : QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
  entry += littleEndian ? char(exifOrientation) : char(0);
  entry += littleEndian ? char(0) : char(exifOrientation);
  entry += QByteArray("\0\0\0\0\0\0", 6);
  const QByteArray exif = QByteArray("Exif\0\0", 6) + order + entry;
  QByteArray app1("\xFF\xE1", 2);
  app1 += char((exif.size() + 2) >> 8);
  app1 += char((exif.size() + 2) & 0xFF);
  return jpeg.left(2) + before + app1 + exif + jpeg.mid(2);
}

// A JPEG segment of `marker` holding `payload`.
inline QByteArray jpegSegment(unsigned char marker, const QByteArray& payload) {
  QByteArray segment;
  segment += char(0xFF);
  segment += char(marker);
  segment += char((payload.size() + 2) >> 8);
  segment += char((payload.size() + 2) & 0xFF);
  return segment + payload;
}

// A GIF of one red frame filling a logical screen of `size` (two colours;
// each pixel a clear code and the pixel's, so no code table is built).
inline QByteArray smallGif(QSize size) {
  auto put16 = [](QByteArray& bytes, int value) {
    bytes += char(value & 0xFF);
    bytes += char((value >> 8) & 0xFF);
  };
  QByteArray bytes("GIF89a");
  put16(bytes, size.width());
  put16(bytes, size.height());
  bytes += QByteArray::fromHex("800000" "000000ff0000");
  bytes += char(0x2C);
  put16(bytes, 0);
  put16(bytes, 0);
  put16(bytes, size.width());
  put16(bytes, size.height());
  bytes += char(0);
  bytes += char(2);
  QByteArray data;
  quint32 bits = 0;
  int count = 0;
  auto code = [&](int value) {
    bits |= static_cast<quint32>(value) << count;
    count += 3;
    while (count >= 8) {
      data += char(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (int i = 0; i < size.width() * size.height(); ++i) {
    code(4);
    code(1);
  }
  code(5);
  if (count > 0) data += char(bits & 0xFF);
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    bytes += char(block.size());
    bytes += block;
  }
  bytes += char(0);
  bytes += char(0x3B);
  return bytes;
}

// The size Qt's reader of `format` decodes the bytes to, turned upright.
inline QSize decodedSize(const QByteArray& bytes, const char* format) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(true);
  return reader.read().size();
}

// The bytes reading pictures' headers took from files and devices while it
// lives, from any thread.
class HeaderBytesRead {
 public:
  HeaderBytesRead() {
    ui::pictureheaders::setReadObserver([this](qint64 bytes) {
      std::lock_guard lock(mutex_);
      bytes_ += bytes;
    });
  }
  ~HeaderBytesRead() { ui::pictureheaders::setReadObserver({}); }
  HeaderBytesRead(const HeaderBytesRead&) = delete;
  HeaderBytesRead& operator=(const HeaderBytesRead&) = delete;

  // The bytes read since the last call.
  qint64 take() {
    std::lock_guard lock(mutex_);
    const qint64 bytes = bytes_;
    bytes_ = 0;
    return bytes;
  }

 private:
  std::mutex mutex_;
  qint64 bytes_ = 0;
};

}  // namespace testsupport
