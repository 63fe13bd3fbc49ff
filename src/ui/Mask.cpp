/*
 * Lays a second image view over an image view. It is created on first use and stored as the image
 * view's custom object, so later calls find it again. Hiding keeps it for reuse.
 */
#include "ui/Mask.h"

#include "ui/CustomObject.h"
#include "ui/ImageView.h"

namespace ui {

ImageView* maskViewOf(const ImageView* imageView) { return customObjectAs<ImageView>(imageView); }

void showMaskViewWithImageName(ImageView* imageView, const QString& name) {
  showMaskViewWithImage(imageView, Image::named(name).resizableImage(EdgeInsets{5, 5, 5, 5}));
}

void showMaskViewWithImage(ImageView* imageView, const Image& image) {
  if (!imageView) return;
  ImageView* mask = maskViewOf(imageView);
  // Created only once; later calls just show it and swap the image.
  if (!mask) {
    mask = new ImageView(imageView->bounds(), nullptr);
    setAutoresizingMask(mask, FlexibleWidth | FlexibleHeight);
    imageView->addSubview(mask);
    setCustomObject(imageView, QVariant::fromValue<QObject*>(mask));
  }
  mask->show();
  mask->setImage(image);
}

void hideMaskView(ImageView* imageView) {
  if (ImageView* mask = imageView ? maskViewOf(imageView) : nullptr) mask->hide();
}

}  // namespace ui
