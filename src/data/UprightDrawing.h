#pragma once
#include <optional>

#include "data/AffineTransform.h"

namespace data {

// How a bitmap of `width` x `height` pixels in one of the platform's eight
// orientations (0 up ... 7 right mirrored) is drawn to stand upright: the map
// from bitmap pixels (y down) to a canvas of scale 1, and the canvas's size
// (width and height swap for the four sideways orientations). Nothing for an
// orientation outside 0 to 7.
struct UprightDrawing {
  AffineTransform bitmapToCanvas;
  int canvasWidth = 0;
  int canvasHeight = 0;
};

std::optional<UprightDrawing> uprightDrawing(int orientation, int width, int height);

}  // namespace data
