#pragma once
#include "data/AffineTransform.h"
#include "data/ImageDecoder.h"

namespace data {

// Drawing the media manager asks of the toolkit, which the data layer does
// not include. Main thread.
class PictureTools {
 public:
  virtual ~PictureTools() = default;
  // The picture fitted into width x height points times the screen's scale,
  // keeping its aspect and orientation; the picture itself when it is
  // smaller already.
  virtual ImageRef compressImageWithPointSize(const ImageRef& image, double width, double height) const = 0;
  // The bitmap size (and orientation) `compressImageWithPointSize` gives a
  // picture of that size, without the picture.
  virtual PictureSize compressedSizeWithPointSize(const PictureSize& picture, double width, double height) const = 0;
  // A new upright picture (scale 1) of the canvas size with the picture's
  // bitmap drawn through `bitmapToCanvas`, which maps bitmap pixel
  // coordinates (y down) to the canvas's.
  virtual ImageRef redraw(const ImageRef& image, const AffineTransform& bitmapToCanvas, int canvasWidth,
                          int canvasHeight) const = 0;
  // Pixels per point of the screen.
  virtual double mainScreenScale() const = 0;
};

}  // namespace data
