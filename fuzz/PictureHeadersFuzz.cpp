// The picture headers' readers and the received pictures' sizing and
// decoding on any bytes (a picture that came in a message): besides
// crashes, hangs and sanitizer reports it checks that the readers leave the
// device where it was and read the same from a device as from memory, that a
// GIF's size from its header is the size Qt's decoder gives it, that a
// decode planned as large is one whose header did not tell or that holds
// more than the bound, and that a picture decoded into a box never comes out
// larger than the box.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/PictureHeaders.h"
#include "ui/ReceivedPictures.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pictures = ui::receivedpictures;
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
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
    const QImage decoded = pictures::decode(bytes);
    if (!decoded.isNull()) check(gif && decoded.size() == *gif);
  }
  const QSize box(64, 48);
  const pictures::PlannedDecode planned = pictures::planBytes(bytes, true, box);
  const qint64 bound = qint64(pictures::kConcurrentDecodeMegabytes) * 1024 * 1024;
  if (planned.large()) check(planned.heldBytes() < 0 || planned.heldBytes() > bound);
  const QImage fitted = planned.run();
  if (!fitted.isNull()) check(fitted.width() <= box.width() && fitted.height() <= box.height());
  return 0;
}
