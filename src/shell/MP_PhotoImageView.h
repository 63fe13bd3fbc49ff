#pragma once
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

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
//
// A page made from an address loads its picture only while the browser
// wants it (the page shown and its neighbours), decoded off the main thread
// at the page's size in pixels, and is laid out for it once it has loaded
// (until then for the placeholder); zoomed in, it loads it again larger, at
// most kLargestZoomPixels on its longer side. A page no longer wanted lets
// its picture go. A page runs one load at a time: a load asked for while
// one runs waits for it and replaces any other waiting, and a load that is
// no longer the one wanted when its turn comes is not run.
class MP_PhotoImageView : public ui::View, public ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kPlaceholderImageName = "qiugoumr";
  static constexpr double kMaximumZoomScale = 3.0;
  static constexpr int kLargestZoomPixels = 4096;

  // Fetches a picture from an address, fitted into `pixels`, and hands it
  // (null on failure) back on the main thread, unless `context` is gone by
  // then. `wanted` (callable from any thread) tells whether the load is
  // still the one the page wants: once it says no, the loader may skip the
  // work, handing back a null picture.
  using ImageLoader = std::function<void(const QUrl& url, QSize pixels, QObject* context,
                                         std::function<bool()> wanted, std::function<void(ui::Image)> done)>;
  // The loader every page made from an address uses; the default decodes
  // local files (a path or a file: address) off the main thread and fails
  // any other address.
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
  // The page's address; empty for a page made from a picture.
  const QUrl& imageURL() const { return url_; }
  // Whether the browser wants the picture of a page made from an address
  // now: wanted, it is loaded (unless it is already); not wanted, it goes.
  void setLoadWanted(bool wanted);
  bool isLoadWanted() const { return wanted_; }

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
  void scrollViewDidZoom(ui::ScrollView&) override;

 private:
  // Loads the picture fitted into `pixels`, unless one as large is held or asked for.
  void load(QSize pixels);
  // Hands the load asked for to the loader.
  void startLoad();
  // The page's size in pixels, times `zoom`, at most kLargestZoomPixels on the longer side.
  QSize pixelsAt(double zoom) const;
  // Shows the picture loaded, the page laid out for its shape.
  void fitLoadedPicture();
  QUrl url_;
  bool wanted_ = false;
  // The box of the picture held, and of the load asked for; a new generation
  // forgets loads asked for before. The loader's work reads the generation
  // wanted from its own thread.
  QSize heldPixels_;
  QSize askedPixels_;
  quint64 generation_ = 0;
  std::shared_ptr<std::atomic<quint64>> wantedGeneration_ = std::make_shared<std::atomic<quint64>>(0);
  // A load handed to the loader has not come back yet.
  bool loading_ = false;
  ui::ScrollView* contentScrollView_ = nullptr;
  ui::ImageView* imageView_ = nullptr;
  bool isScaled_ = false;
  MP_PhotoImageViewDelegate* delegate_ = nullptr;
  ui::Image loaded_;
  // The size of the picture the page is laid out for; none while laid out
  // for the placeholder.
  QSizeF fittedTo_;
};

}  // namespace shell
