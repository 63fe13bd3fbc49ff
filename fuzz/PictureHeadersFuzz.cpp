// The picture headers' readers and the received pictures' sizing and
// decoding on any bytes (a picture that came in a message): besides
// crashes, hangs and sanitizer reports it checks, for every format's reader
// (PNG, JPEG, GIF, BMP, WebP), that it leaves the device where it was and
// reads the same from a device as from memory, that a read within fewer
// bytes tells the same header or says a longer read is needed, that the
// size read from a header is the size Qt's reader decodes the picture to
// (and that Qt decodes none the header readers refuse), that a decode
// planned as large is one whose header did not tell or that holds more
// than the bound, and that a picture decoded into a box never comes out
// larger than the box.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/PictureHeaders.h"
#include "ui/ReceivedPictures.h"

namespace {

// The most a decode here may allocate: Qt's limit is the process's, set once
// at the start.
constexpr int kComparedMegabytes = 16;

void check(bool condition) {
  if (!condition) std::abort();
}

// The size Qt's reader of `format` alone decodes the bytes to, turned
// upright; within the small allocation limit, so that a claimed size costs
// each run little (a picture past it is not compared).
QSize qtDecodedSize(QByteArray& bytes, const char* format) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(true);
  return reader.read().size();
}

// Every format's reader on the bytes, whatever their signature.
void checkHeaderReaders(QByteArray& bytes) {
  namespace headers = ui::pictureheaders;
  for (const char* format : {"png", "jpeg", "gif", "bmp", "webp"}) {
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const headers::HeaderRead read = headers::readHeader(device, format);
    check(device.pos() == 0);
    const headers::HeaderRead inMemory = headers::readHeader(QByteArrayView(bytes), format);
    check(read.header == inMemory.header && read.pastLimit == inMemory.pastLimit);
    if (read.header) {
      check(!read.header->size.isEmpty() && read.header->coefficientBytes >= 0);
      check(read.header->exifOrientation >= 1 && read.header->exifOrientation <= 8);
      check(!read.pastLimit);
    }
    // Within fewer bytes: the same header, or none and a longer read needed,
    // or none that no longer read would find either.
    const qint64 fewer = bytes.size() / 2;
    const headers::HeaderRead early = headers::readHeader(QByteArrayView(bytes), format, fewer);
    if (early.header) check(early.header == read.header);
    if (!early.header && !early.pastLimit) check(!read.header);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  QImageReader::setAllocationLimit(kComparedMegabytes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pictures = ui::receivedpictures;
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  checkHeaderReaders(bytes);
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const auto frame = ui::pictureheaders::jpegFrame(device);
  check(device.pos() == 0);
  if (frame) check(!frame->size.isEmpty() && frame->coefficientBytes >= 0);
  const auto gif = ui::pictureheaders::gifSize(device);
  check(device.pos() == 0);
  const auto frameInMemory = ui::pictureheaders::jpegFrame(QByteArrayView(bytes));
  check(frame.has_value() == frameInMemory.has_value());
  if (frame) check(frame->size == frameInMemory->size && frame->coefficientBytes == frameInMemory->coefficientBytes);
  check(gif == ui::pictureheaders::gifSize(QByteArrayView(bytes)));

  const QSize header = pictures::sizeOfBytes(bytes);
  const char* format = pictures::formatOf(bytes);
  if (format && std::strcmp(format, "gif") == 0) {
    const bool shown = gif && !gif->isEmpty() && qint64(gif->width()) * gif->height() <= pictures::kMaxPicturePixels;
    check(header == (shown ? *gif : QSize()));
  }
  // Whatever Qt's reader decodes, turned upright, has the size the header told.
  if (format) {
    const QSize decoded = qtDecodedSize(bytes, format);
    if (!decoded.isEmpty()) check(decoded == header);
  }
  const QSize box(64, 48);
  const pictures::PlannedDecode planned = pictures::planBytes(bytes, true, box);
  const qint64 bound = qint64(pictures::kConcurrentDecodeMegabytes) * 1024 * 1024;
  if (planned.large()) check(planned.heldBytes() < 0 || planned.heldBytes() > bound);
  const QImage fitted = planned.run();
  if (!fitted.isNull()) check(fitted.width() <= box.width() && fitted.height() <= box.height());
  return 0;
}
