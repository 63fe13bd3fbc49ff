#pragma once
#include <QUrl>
#include <functional>

#include "ui/Image.h"
#include "ui/ScrollView.h"

namespace ui {
class GestureRecognizer;
class ImageView;
}  // namespace ui

namespace shell {

// What a page tells the viewer that holds it. Both are optional.
class MP_PhotoImageViewDelegate {
 public:
  virtual ~MP_PhotoImageViewDelegate() = default;
  virtual void singleTapTheImageView() {}
  virtual void longTapTheImageView() {}
};

// One zoomable page of the image browser: the picture fitted into the page
// and centred, zoomed up to three times by a double tap (double click) or a
// pinch (Ctrl + wheel, or the touchpad's zoom gesture).
class MP_PhotoImageView : public ui::View, public ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kPlaceholderImageName = "qiugoumr";
  static constexpr double kMaximumZoomScale = 3.0;

  // Fetches a picture from an address and hands it (null on failure) back on
  // the main thread, unless `context` is gone by then.
  using ImageLoader = std::function<void(const QUrl& url, QObject* context, std::function<void(ui::Image)> done)>;
  // The loader every page made from an address uses; the default reads local
  // files (a path or a file: address) and fails any other address.
  static void setImageLoader(ImageLoader loader);
  static ImageLoader imageLoader();

  MP_PhotoImageView(const QRect& frame, const ui::Image& image, QWidget* parent = nullptr);
  MP_PhotoImageView(const QRect& frame, const QUrl& imageURL, QWidget* parent = nullptr);

  ui::ScrollView* contentScrollView() const { return contentScrollView_; }
  ui::ImageView* imageView() const { return imageView_; }
  bool isScaled() const { return isScaled_; }
  void setScaled(bool scaled) { isScaled_ = scaled; }
  MP_PhotoImageViewDelegate* delegate() const { return delegate_; }
  void setDelegate(MP_PhotoImageViewDelegate* delegate) { delegate_ = delegate; }

  // The picture the page holds: the one it was given, or the one loaded from
  // its address; null while only the placeholder (or nothing) shows.
  ui::Image loadedImage() const { return loaded_; }

  void configImageViewWithURL(const QUrl& url, const ui::Image& image);
  void scaleToFillScreen(const ui::Image& image, bool fromURL);
  void placeImageInCenter();
  QRectF zoomRectForScale(float scale, const QPointF& center) const;

  void handleDoubleTap(ui::GestureRecognizer* recognizer);
  void handleSingleTap(ui::GestureRecognizer* recognizer);
  void handleLongPress(ui::GestureRecognizer* recognizer);
  void handlePinch(ui::GestureRecognizer* recognizer);

  // ScrollViewDelegate (the page's own scroll view).
  QWidget* viewForZoomingInScrollView(ui::ScrollView&) override;
  void scrollViewDidZoom(ui::ScrollView&) override { placeImageInCenter(); }

 private:
  ui::ScrollView* contentScrollView_ = nullptr;
  ui::ImageView* imageView_ = nullptr;
  bool isScaled_ = false;
  MP_PhotoImageViewDelegate* delegate_ = nullptr;
  ui::Image loaded_;
};

}  // namespace shell
