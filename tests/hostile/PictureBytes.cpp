/*
 * Builds test pictures that are not one colour and encodes them as PNG bytes in memory through a
 * QBuffer.
 */
#include "hostile/PictureBytes.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>

namespace hostile {

QImage bandedPicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  QPainter painter(&picture);
  // For a 300×600 picture the band fills rows 200 through 299.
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

}  // namespace hostile
