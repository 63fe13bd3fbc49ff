/*
 * Helpers that snapshot a widget into a screen-scaled image and lay named images into a widget as
 * image views: stretchable, capped, or pinned to its top-right corner. Each helper creates the
 * image view without a parent, hands it to the view's subview functions and returns it to the
 * caller.
 */
#include "ui/RenderMap.h"

#include <QPainter>
#include <QWidget>

#include "ui/Device.h"
#include "ui/ImageView.h"

namespace ui {

Image renderToImage(QWidget* view) {
  if (!view) return {};
  const double scale = Device::mainScreenScale();
  // Backing pixels at screen scale: a 100 x 40 view at scale 2 gives a 200 x 80 image.
  QImage image(view->size() * scale, QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, the view paints in its logical coordinates into the scaled pixels; the
  // ratio is then reset and the scale is handed to Image instead.
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  image.setDevicePixelRatio(1.0);
  return Image(image, scale);
}

ImageView* addBackgroundImageWithImageName(QWidget* view, const QString& name) {
  const Image image = Image::named(name);
  auto* imageView = new ImageView(view->rect(), nullptr);
  imageView->setImage(image.stretchableImage(static_cast<int>(image.width() / 2), static_cast<int>(image.height() / 2)));
  insertSubview(view, imageView, 0);
  return imageView;
}

ImageView* addBackgroundImageWithImageWidth(QWidget* view, const QString& name) {
  const Image image = Image::named(name);
  auto* imageView = new ImageView(view->rect(), nullptr);
  imageView->setImage(image.stretchableImage(static_cast<int>(image.width() / 2), 0));
  addSubview(view, imageView);
  return imageView;
}

ImageView* addImageWithImageNameWithContentMode(QWidget* view, const QString& name, int contentMode) {
  const Image image = Image::named(name);
  auto* imageView = new ImageView(nullptr);
  imageView->setImage(image);
  if (contentMode == static_cast<int>(ContentMode::TopRight)) {
    imageView->setFrame(makeRect(view->width() - image.width(), 0, image.width(), image.height()));
  } else {
    imageView->setFrame(QRect());
  }
  insertSubview(view, imageView, 0);
  return imageView;
}

ImageView* addBackgroundImageWithImageNameCapInsets(QWidget* view, const QString& name, const EdgeInsets& insets) {
  auto* imageView = new ImageView(view->rect(), nullptr);
  imageView->setImage(Image::named(name).resizableImage(insets));
  setAutoresizingMask(imageView, FlexibleWidth | FlexibleHeight);
  insertSubview(view, imageView, 0);
  return imageView;
}

}  // namespace ui
