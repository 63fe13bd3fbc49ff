#pragma once
// Photos at the sizes cameras make, encoded in the test (no large file is
// kept in the repository), and a count of what decoding them made.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSize>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/ReceivedPictures.h"

namespace testsupport {

// A background with a band across it, so it is no single colour.
inline QImage largeBitmap(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  QPainter painter(&picture);
  painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 6), QColor(230, 180, 40));
  painter.end();
  return picture;
}

// A picture of `size` in `format` ("jpeg", "png", "bmp", "webp"): a
// background with a band across it, so it is no single colour, written
// from colour pixels, or from `pixels` (grey ones, say). Made once a process
// for each format, size and pixels.
inline QByteArray largePicture(const char* format, QSize size, QImage::Format pixels = QImage::Format_RGB32) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, int, int>, QByteArray> made;
  std::lock_guard lock(mutex);
  auto& bytes = made[{format, size.width(), size.height(), static_cast<int>(pixels)}];
  if (!bytes.isEmpty()) return bytes;
  QImage picture = largeBitmap(size);
  if (pixels != picture.format()) picture = picture.convertToFormat(pixels);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(picture);
  return bytes;
}

// The same picture as a progressive JPEG, whose decoder keeps the whole
// image's coefficients.
inline QByteArray largeProgressiveJpeg(QSize size) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, QByteArray> made;
  std::lock_guard lock(mutex);
  auto& bytes = made[{size.width(), size.height()}];
  if (!bytes.isEmpty()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.write(largeBitmap(size));
  return bytes;
}

// Every bitmap decoding made while it lives (the decoders' own count, from
// any thread).
class DecodedPictures {
 public:
  DecodedPictures() {
    ui::receivedpictures::setDecodeObserver([this](const ui::receivedpictures::Decoded& decoded) {
      std::lock_guard lock(mutex_);
      made_.push_back(decoded.made);
      decodes_.push_back(decoded);
    });
  }
  ~DecodedPictures() { ui::receivedpictures::setDecodeObserver({}); }
  DecodedPictures(const DecodedPictures&) = delete;
  DecodedPictures& operator=(const DecodedPictures&) = delete;

  std::vector<QSize> made() const {
    std::lock_guard lock(mutex_);
    return made_;
  }
  int count() const { return static_cast<int>(made().size()); }
  // The largest bitmap made, by its pixels.
  QSize largest() const {
    QSize largest;
    for (const QSize& size : made())
      if (qint64(size.width()) * size.height() > qint64(largest.width()) * largest.height()) largest = size;
    return largest;
  }
  // What each decode held, and whether it ran alone among the large ones.
  std::vector<ui::receivedpictures::Decoded> decodes() const {
    std::lock_guard lock(mutex_);
    return decodes_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    made_.clear();
    decodes_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<QSize> made_;
  std::vector<ui::receivedpictures::Decoded> decodes_;
};

}  // namespace testsupport
