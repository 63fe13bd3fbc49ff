#pragma once
#include "data/PictureTools.h"

namespace app {

// The media manager's drawing on Qt: the kit's scaling and a painter for
// the upright redraw. Pictures that are not QtImage give nullptr.
class QtPictureTools : public data::PictureTools {
 public:
  data::ImageRef compressImageWithPointSize(const data::ImageRef& image, double width, double height) const override;
  data::PictureSize compressedSizeWithPointSize(const data::PictureSize& picture, double width,
                                                double height) const override;
  data::ImageRef redraw(const data::ImageRef& image, const data::AffineTransform& bitmapToCanvas, int canvasWidth,
                        int canvasHeight) const override;
  double mainScreenScale() const override;
};

}  // namespace app
