/*
 * Cuts an image into up to nine patches, with fixed caps at the edges and a stretched middle, and
 * maps each onto a target rectangle. splitAxis handles one axis. nineSlicePatches crosses the two
 * axes' three parts and drops every patch with no source or target area. drawNineSlice works in
 * points: it divides the bitmap's pixel size by scale and multiplies patch sources back into
 * pixels.
 */
#include "ui/NineSlice.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace ui {

namespace {

// Splits one axis into (source start, source length, target start, target length) x 3.
struct AxisPart {
  double sourceStart, sourceLength, targetStart, targetLength;
};

std::vector<AxisPart> splitAxis(double imageLength, double capStart, double capEnd, double targetStart,
                                double targetLength) {
  // The caps are clamped so that together they fit the image: the end cap gets at most what the
  // start cap leaves.
  capStart = std::clamp(capStart, 0.0, imageLength);
  capEnd = std::clamp(capEnd, 0.0, imageLength - capStart);
  double drawnStart = capStart, drawnEnd = capEnd;
  // Caps too long for the target shrink in proportion. Caps 10 and 10 on a 15-point target give f
  // 0.75, so each is drawn 7.5 long and the middle gets 0.
  if (capStart + capEnd > targetLength && capStart + capEnd > 0) {
    const double f = targetLength / (capStart + capEnd);
    drawnStart = capStart * f;
    drawnEnd = capEnd * f;
  }
  // Zero when the caps cover the whole image; the middle patches are then dropped.
  const double middleSource = imageLength - capStart - capEnd;
  const double middleTarget = std::max(0.0, targetLength - drawnStart - drawnEnd);
  return {
      {0, capStart, targetStart, drawnStart},
      {capStart, middleSource, targetStart + drawnStart, middleTarget},
      {imageLength - capEnd, capEnd, targetStart + targetLength - drawnEnd, drawnEnd},
  };
}

}  // namespace

std::vector<NineSlicePatch> nineSlicePatches(const QSizeF& imageSize, const EdgeInsets& caps,
                                             const QRectF& target) {
  std::vector<NineSlicePatch> patches;
  const auto xs = splitAxis(imageSize.width(), caps.left, caps.right, target.x(), target.width());
  const auto ys = splitAxis(imageSize.height(), caps.top, caps.bottom, target.y(), target.height());
  for (const auto& y : ys) {
    for (const auto& x : xs) {
      if (x.sourceLength <= 0 || y.sourceLength <= 0 || x.targetLength <= 0 || y.targetLength <= 0) continue;
      patches.push_back({QRectF(x.sourceStart, y.sourceStart, x.sourceLength, y.sourceLength),
                         QRectF(x.targetStart, y.targetStart, x.targetLength, y.targetLength)});
    }
  }
  return patches;
}

void drawNineSlice(QPainter& painter, const QImage& bitmap, double scale, const EdgeInsets& caps,
                   const QRectF& target) {
  // A null bitmap or an empty target draws nothing.
  if (bitmap.isNull() || target.isEmpty()) return;
  // With scale 2, a 40-pixel-wide bitmap is sliced as 20 points, and a patch source at x 5 is read
  // from pixel 10.
  const QSizeF size(bitmap.width() / scale, bitmap.height() / scale);
  for (const auto& patch : nineSlicePatches(size, caps, target)) {
    const QRectF source(patch.source.x() * scale, patch.source.y() * scale, patch.source.width() * scale,
                        patch.source.height() * scale);
    painter.drawImage(patch.target, bitmap, source);
  }
}

}  // namespace ui
