#include "hostile/PictureBytes.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>

#include <array>
#include <cstdint>

namespace hostile {

namespace {

std::string bigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::uint32_t crc32(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string pngChunk(const std::string& type, const std::string& data) {
  return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian32(crc32(type + data));
}

}  // namespace

QImage bandedPicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  QPainter painter(&picture);
  painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 6), QColor(230, 180, 40));
  painter.end();
  return picture;
}

QByteArray pngBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG", 0);  // the smallest file
  return bytes;
}

std::string gifWithoutFrame(std::size_t fill) {
  std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
  const std::string control("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
  gif.reserve(gif.size() + fill + 1);
  for (std::size_t i = 0; i < fill / control.size(); ++i) gif += control;
  return gif + ";";
}

std::string jpegOfFillBytes(std::size_t fill) { return std::string("\xFF\xD8") + std::string(fill, '\xFF'); }

std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  // 8-bit RGB, deflate, no filter method or interlace of note.
  const std::string header = bigEndian32(width) + bigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  // A zlib stream of one stored block of zeros: the first bytes of a row.
  const std::string zeros(1024, '\0');
  const std::uint16_t n = static_cast<std::uint16_t>(zeros.size());
  std::string data("\x78\x01\x01", 3);
  data += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
           static_cast<char>((~n >> 8) & 0xFF)};
  data += zeros + bigEndian32(adler32(zeros));
  return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
         pngChunk("IEND", "");
}

}  // namespace hostile
