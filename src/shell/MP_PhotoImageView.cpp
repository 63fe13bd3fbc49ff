#include "shell/MP_PhotoImageView.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ReceivedPictures.h"
#include "ui/TapGestureRecognizer.h"

namespace shell {

namespace {

void loadLocalFile(const QUrl& url, QSize pixels, QObject* context, std::function<bool()> wanted,
                   std::function<void(ui::Image)> done) {
  const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? url.path() : QString());
  // Decoded off the main thread at the size shown: a photo of any size costs
  // a screenful; a load the page no longer wants when it starts costs
  // nothing. The person's own page goes before the rows' large decodes.
  ui::receivedpictures::decodeInBackground(
      context, platform::LargeDecodeQueue::Asker::Person,
      [path, pixels, wanted] { return wanted() ? ui::receivedpictures::plan(path, true, pixels)
                                               : ui::receivedpictures::PlannedDecode(); },
      [done = std::move(done)](QImage decoded) { done(ui::Image(std::move(decoded))); }, wanted);
}

MP_PhotoImageView::ImageLoader& loaderSlot() {
  static MP_PhotoImageView::ImageLoader loader = loadLocalFile;
  return loader;
}

bool hasArea(const ui::Image& image) { return !image.isNull() && image.width() > 0 && image.height() > 0; }

}  // namespace

void MP_PhotoImageView::setImageLoader(ImageLoader loader) {
  loaderSlot() = loader ? std::move(loader) : ImageLoader(loadLocalFile);
}

MP_PhotoImageView::ImageLoader MP_PhotoImageView::imageLoader() { return loaderSlot(); }

MP_PhotoImageView::MP_PhotoImageView(const QRect& frame, const ui::Image& image, QWidget* parent)
    : ui::View(frame, parent) {
  configImageViewWithURL(QUrl(), image);
}

MP_PhotoImageView::MP_PhotoImageView(const QRect& frame, const QUrl& imageURL, QWidget* parent)
    : ui::View(frame, parent) {
  configImageViewWithURL(imageURL, ui::Image());
}

void MP_PhotoImageView::configImageViewWithURL(const QUrl& url, const ui::Image& image) {
  contentScrollView_ = new ui::ScrollView(bounds(), this);
  contentScrollView_->setDelegate(this);
  contentScrollView_->setMaximumZoomScale(kMaximumZoomScale);
  contentScrollView_->setBounces(false);
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  contentScrollView_->setShowsVerticalScrollIndicator(false);
  addSubview(contentScrollView_);

  if (!url.isEmpty()) {
    url_ = url;
    // Laid out for the placeholder until the picture is loaded, once the
    // browser wants it; a failed load leaves the page empty.
    scaleToFillScreen(ui::Image::named(kPlaceholderImageName), false);
    imageView_->setImage(ui::Image());
  } else if (hasArea(image)) {
    loaded_ = image;
    scaleToFillScreen(image, false);
    fittedTo_ = image.size();
  } else {
    // A picture that could not be decoded: the placeholder instead of a
    // page sized by a division by zero.
    scaleToFillScreen(ui::Image::named(kPlaceholderImageName), false);
  }

  auto* doubleTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer* g) { handleDoubleTap(g); });
  doubleTap->setNumberOfTapsRequired(2);
  ui::addGestureRecognizer(imageView_, doubleTap);
  auto* longPress = new ui::LongPressGestureRecognizer([this](ui::GestureRecognizer* g) { handleLongPress(g); });
  ui::addGestureRecognizer(imageView_, longPress);
  auto* singleTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer* g) { handleSingleTap(g); });
  singleTap->requireGestureRecognizerToFail(doubleTap);
  // A long press is no tap: it must not close the viewer it saves from.
  singleTap->requireGestureRecognizerToFail(longPress);
  // The scroll view covers the page and takes its presses, so the page's
  // single tap watches there.
  ui::addGestureRecognizer(contentScrollView_, singleTap);
  ui::addGestureRecognizer(contentScrollView_,
                           new ui::PinchGestureRecognizer([this](ui::GestureRecognizer* g) { handlePinch(g); }));
}

QSize MP_PhotoImageView::pixelsAt(double zoom) const {
  const double ratio = std::clamp(devicePixelRatioF(), 1.0, 4.0);
  QSize pixels = (QSizeF(frame().size()) * ratio * std::max(1.0, zoom)).toSize().expandedTo(QSize(1, 1));
  if (std::max(pixels.width(), pixels.height()) > kLargestZoomPixels)
    pixels.scale(kLargestZoomPixels, kLargestZoomPixels, Qt::KeepAspectRatio);
  return pixels;
}

void MP_PhotoImageView::setLoadWanted(bool wanted) {
  if (url_.isEmpty() || wanted == wanted_) return;
  wanted_ = wanted;
  if (wanted) {
    load(pixelsAt(contentScrollView_->zoomScale()));
    return;
  }
  // Let the picture go, and whatever was asked for.
  *wantedGeneration_ = ++generation_;
  heldPixels_ = askedPixels_ = QSize();
  loaded_ = ui::Image();
  imageView_->setImage(ui::Image());
}

void MP_PhotoImageView::load(QSize pixels) {
  auto covers = [pixels](QSize box) {
    return box.isValid() && box.width() >= pixels.width() && box.height() >= pixels.height();
  };
  if (url_.isEmpty() || !wanted_ || covers(heldPixels_) || covers(askedPixels_)) return;
  askedPixels_ = pixels;
  *wantedGeneration_ = ++generation_;
  // One load at a time: this one starts when the one running comes back.
  if (!loading_) startLoad();
}

void MP_PhotoImageView::startLoad() {
  loading_ = true;
  const quint64 generation = generation_;
  const QSize pixels = askedPixels_;
  ui::ImageView* target = imageView_;
  QPointer<MP_PhotoImageView> self(this);
  auto wanted = [generations = wantedGeneration_, generation] { return generations->load() == generation; };
  loaderSlot()(url_, pixels, target, wanted, [self, target, generation, pixels](ui::Image loaded) {
    if (!self) return;
    self->loading_ = false;
    if (target != self->imageView_ || generation != self->generation_) {
      // Superseded: the load wanted now, if any, has its turn.
      if (self->wanted_ && self->askedPixels_.isValid()) self->startLoad();
      return;
    }
    self->askedPixels_ = QSize();
    // A larger picture that failed leaves the smaller one shown (and is not asked for again).
    if (!hasArea(loaded) && !self->loaded_.isNull()) {
      self->heldPixels_ = pixels;
      return;
    }
    self->loaded_ = hasArea(loaded) ? loaded : ui::Image();
    self->heldPixels_ = self->loaded_.isNull() ? QSize() : pixels;
    if (self->loaded_.isNull()) {
      target->setImage(ui::Image());
      return;
    }
    self->fitLoadedPicture();
  });
}

void MP_PhotoImageView::fitLoadedPicture() {
  // The same picture again (larger, zoomed in; or back after it went): it
  // takes the place laid out for it.
  const QSizeF picture = loaded_.size();
  const double crossed = std::abs(fittedTo_.width() * picture.height() - picture.width() * fittedTo_.height());
  if (fittedTo_.isValid() && crossed <= (fittedTo_.width() + picture.width()) / 2 + 1) {
    imageView_->setImage(loaded_);
    return;
  }
  // Laid out for the placeholder (or a picture of another shape) so far:
  // the page is laid out again for this picture with its own fitting, at
  // the zoom the person chose.
  const double zoom = contentScrollView_->zoomScale();
  if (zoom != 1.0) contentScrollView_->setZoomScale(1.0);
  scaleToFillScreen(loaded_, true);
  fittedTo_ = picture;
  if (zoom != 1.0) contentScrollView_->setZoomScale(zoom);
}

void MP_PhotoImageView::scrollViewDidZoom(ui::ScrollView&) {
  placeImageInCenter();
  // Zoomed in, the picture is loaded again as large as it is now shown.
  if (contentScrollView_->zoomScale() > 1.0) load(pixelsAt(contentScrollView_->zoomScale()));
}

void MP_PhotoImageView::scaleToFillScreen(const ui::Image& image, bool fromURL) {
  if (!fromURL || !imageView_) {
    imageView_ = new ui::ImageView(image);
    contentScrollView_->addSubview(imageView_);
  }
  imageView_->setImage(image);
  imageView_->setUserInteractionEnabled(true);
  if (!hasArea(image)) {
    imageView_->setFrame(QRect());
    contentScrollView_->setContentSize(QSizeF());
    placeImageInCenter();
    return;
  }
  const float f = std::min(static_cast<float>(frame().width()) / static_cast<float>(image.width()),
                           static_cast<float>(frame().height()) / static_cast<float>(image.height()));
  const QSizeF size(image.width() * f, image.height() * f);
  imageView_->setFrame(ui::makeRect(0, 0, size.width(), size.height()));
  contentScrollView_->setContentSize(size);
  placeImageInCenter();
}

void MP_PhotoImageView::placeImageInCenter() {
  if (!imageView_) return;
  const QSizeF bounds = contentScrollView_->bounds().size();
  const QSizeF content = contentScrollView_->contentSize();
  const double ox = bounds.width() > content.width() ? (bounds.width() - content.width()) / 2 : 0;
  const double oy = bounds.height() > content.height() ? (bounds.height() - content.height()) / 2 : 0;
  imageView_->setCenter(QPointF(content.width() / 2 + ox, content.height() / 2 + oy));
}

QRectF MP_PhotoImageView::zoomRectForScale(float scale, const QPointF& center) const {
  const double w = frame().width() / scale;
  const double h = frame().height() / scale;
  return QRectF(center.x() - w / 2, center.y() - h / 2, w, h);
}

QWidget* MP_PhotoImageView::viewForZoomingInScrollView(ui::ScrollView&) { return imageView_; }

void MP_PhotoImageView::handleDoubleTap(ui::GestureRecognizer* recognizer) {
  const float scale = isScaled_ ? 1.0f : static_cast<float>(contentScrollView_->maximumZoomScale());
  // The image view is resized, not transformed, by zooming: bring the tap
  // back to its unzoomed coordinates.
  const QPointF point = recognizer->locationInView(imageView_) / contentScrollView_->zoomScale();
  contentScrollView_->zoomToRect(zoomRectForScale(scale, point), true);
  isScaled_ = !isScaled_;
}

void MP_PhotoImageView::handleSingleTap(ui::GestureRecognizer*) {
  if (delegate_) delegate_->singleTapTheImageView();
}

void MP_PhotoImageView::handleLongPress(ui::GestureRecognizer* recognizer) {
  if (recognizer->state() != ui::GestureState::Began) return;
  if (delegate_) delegate_->longTapTheImageView();
}

void MP_PhotoImageView::handlePinch(ui::GestureRecognizer* recognizer) {
  auto* pinch = static_cast<ui::PinchGestureRecognizer*>(recognizer);
  if (pinch->state() != ui::GestureState::Began && pinch->state() != ui::GestureState::Changed) return;
  contentScrollView_->setZoomScale(contentScrollView_->zoomScale() * pinch->scale());
  pinch->setScale(1.0);
}

}  // namespace shell
