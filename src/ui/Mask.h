#pragma once
#include <QString>

#include "ui/Image.h"

namespace ui {

class ImageView;

// A picture laid over an image view (the rows put "btn_mask1" over their
// avatars to round and frame them). The mask view is kept as the image
// view's customObject and made once.

// The named image made resizable with caps of 5 on every side, then
// showMaskViewWithImage.
void showMaskViewWithImageName(ImageView* imageView, const QString& name);
// Shows the mask view (made the first time: the image view's bounds,
// flexible width and height, the last subview) with the image.
void showMaskViewWithImage(ImageView* imageView, const Image& image);
// Hides the mask view; nothing when there is none.
void hideMaskView(ImageView* imageView);
// The mask view, or nullptr.
ImageView* maskViewOf(const ImageView* imageView);

}  // namespace ui
