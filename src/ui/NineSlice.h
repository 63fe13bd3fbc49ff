#pragma once
#include <QRectF>
#include <QSizeF>
#include <vector>

#include "ui/EdgeInsets.h"

class QPainter;
class QImage;

namespace ui {

// One piece of a nine-slice drawing: where in the image (points) and where
// on the target.
struct NineSlicePatch {
  QRectF source;
  QRectF target;
};

// Cuts an image of `imageSize` points with cap insets into the pieces that
// fill `target`: the corners keep their size, the edges stretch along one
// axis, the middle along both. When the target is smaller than the two caps
// of an axis, both caps shrink in proportion. Empty pieces are left out.
std::vector<NineSlicePatch> nineSlicePatches(const QSizeF& imageSize, const EdgeInsets& caps,
                                             const QRectF& target);

// Draws an upright bitmap of `scale` pixels per point that way.
void drawNineSlice(QPainter& painter, const QImage& bitmap, double scale, const EdgeInsets& caps,
                   const QRectF& target);

}  // namespace ui
