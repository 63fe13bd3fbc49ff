/*
 * Renders an emoji cluster to a tightly cropped image and caches it by font and cluster in one
 * process-wide QCache bounded by cost. The cluster is painted at twice the font size on a square
 * canvas six times that size, and the result is cropped to the pixels that were painted. A cluster
 * that paints nothing yields a null image, which is cached as well.
 */
#include "screens/messages/labels/EmojiPictures.h"

#include <QCache>
#include <QPainter>

namespace screens {

namespace {

QImage drawn(const QString& cluster, const QFont& font) {
  QFont large(font);
  // Pixel size when the font has one, else point size: size 17 gives a 34-pixel font on a
  // 102-pixel canvas.
  const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
  large.setPixelSize(static_cast<int>(size * 2));
  const int side = static_cast<int>(size * 6);
  QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    p.setFont(large);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, cluster);
  }
  QRect box;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      // Grows the box over every non-transparent pixel.
      if (qAlpha(line[x]) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box.isEmpty() ? QImage() : canvas.copy(box);
}

QCache<QString, QImage>& pictures() {
  static QCache<QString, QImage> kept(kEmojiPictureBytes);
  return kept;
}

}  // namespace

QImage emojiPicture(const QString& cluster, const QFont& font) {
  // The 0x1F character keeps the font key and the cluster apart inside the cache key.
  const QString key = font.key() + QChar(0x1F) + cluster;
  // A cache miss, whether first use or eviction under the cost bound, just redraws.
  if (const QImage* kept = pictures().object(key)) return *kept;
  QImage picture = drawn(cluster, font);
  // The key and the entry count too, so that empty pictures are bounded as well.
  pictures().insert(key, new QImage(picture), picture.sizeInBytes() + key.size() * 2 + 64);
  return picture;
}

qsizetype emojiPictureBytes() { return pictures().totalCost(); }

void clearEmojiPictures() { pictures().clear(); }

}  // namespace screens
