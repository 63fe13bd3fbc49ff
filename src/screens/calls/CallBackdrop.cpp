/*
 * Makes the dark, blurred call backdrop from an avatar: it shrinks the picture, runs three pairs
 * of horizontal and vertical box-blur passes, raises the saturation, paints a translucent dark
 * layer over it and scales it back to the avatar's size.
 */
#include "screens/calls/CallBackdrop.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace screens {

namespace {

// One box-blur pass along rows (or columns) of an ARGB32 picture.
void boxBlur(QImage& image, int radius, bool horizontal) {
  const int w = image.width(), h = image.height();
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  // The line is copied first because the loop writes blurred pixels back into the picture while
  // later ones still need the unblurred values.
  std::vector<QRgb> line(static_cast<std::size_t>(length));
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> QRgb& {
      return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? l : i))[horizontal ? i : l];
    };
    for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      // Indices past either end are clamped, so edge pixels repeat: with radius 2 the first output
      // averages line[0] three times with line[1] and line[2].
      const QRgb p = line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))];
      sum[0] += sign * qRed(p);
      sum[1] += sign * qGreen(p);
      sum[2] += sign * qBlue(p);
      sum[3] += sign * qAlpha(p);
    };
    for (int i = -radius; i <= radius; ++i) add(i, 1);
    const int n = 2 * radius + 1;
    for (int i = 0; i < length; ++i) {
      at(i) = qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
      // Slides the window one step: the pixel entering on the right is added, the one leaving on
      // the left removed.
      add(i + radius + 1, 1);
      add(i - radius, -1);
    }
  }
}

}  // namespace

QImage darkBlurred(const QImage& avatar) {
  if (avatar.isNull()) return {};
  // Blurred at a quarter of the size: three box passes come close to a
  // Gaussian of the radius.
  constexpr int kRadius = 20;
  const QSize small = avatar.size().boundedTo(QSize(160, 160));
  // Converted to ARGB32 because boxBlur reads each pixel as a 32-bit QRgb.
  QImage image = avatar.convertToFormat(QImage::Format_ARGB32).scaled(small, Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation);
  // The radius follows the shrink and is halved, never below 1: a 640-wide avatar shrunk to 160
  // gives 20 * 160 / 640 / 2 = 2.
  const int radius = std::max(1, kRadius * image.width() / std::max(1, avatar.width()) / 2);
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(image, radius, true);
    boxBlur(image, radius, false);
  }
  // Saturation times 1.8.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = row[x];
      // Luminance with the Rec. 709 weights; each channel is pushed away from it by 1.8 and
      // clamped to 0..255.
      const double grey = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
      auto saturate = [&](int c) { return std::clamp(static_cast<int>(grey + (c - grey) * 1.8), 0, 255); };
      row[x] = qRgba(saturate(qRed(p)), saturate(qGreen(p)), saturate(qBlue(p)), qAlpha(p));
    }
  }
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor::fromRgbF(0.11f, 0.11f, 0.11f, 0.73f));
  painter.end();
  return image.scaled(avatar.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace screens
