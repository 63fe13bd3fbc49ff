#include "shell/MP_ImageBrowser.h"

#include <QGraphicsOpacityEffect>
#include <cmath>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/PageControl.h"
#include "ui/PictureFiles.h"
#include "ui/Window.h"

namespace shell {

namespace {

constexpr double kShowSeconds = 0.3;
constexpr int kPageControlDot = 16;

// Fades the whole viewer (its pages included) between two opacities.
void fade(QWidget* view, double from, double to, std::function<void()> done) {
  auto* effect = new QGraphicsOpacityEffect(view);
  effect->setOpacity(from);
  view->setGraphicsEffect(effect);
  QPointer<QWidget> guard(view);
  ui::animate(
      view, kShowSeconds, [effect, from, to](double t) { effect->setOpacity(from + (to - from) * t); },
      [guard, done = std::move(done)] {
        if (guard) guard->setGraphicsEffect(nullptr);
        if (done) done();
      });
}


}  // namespace

MP_ImageBrowser::MP_ImageBrowser(const QRect& frame, const std::vector<ui::Image>& images, QWidget* parent)
    : ui::View(frame, parent), allImageArray_(images) {
  configBrowseImgeViewWithImages(&images, nullptr);
}

MP_ImageBrowser::MP_ImageBrowser(const QRect& frame, const QStringList& imageURLs, QWidget* parent)
    : ui::View(frame, parent) {
  configBrowseImgeViewWithImages(nullptr, &imageURLs);
}

void MP_ImageBrowser::configBrowseImgeViewWithImages(const std::vector<ui::Image>* images,
                                                     const QStringList* imageURLs) {
  setBackgroundColor(QColor(250, 250, 250));
  browseScrollView_ = new ui::ScrollView(bounds(), this);
  browseScrollView_->setDelegate(this);
  browseScrollView_->setBounces(true);
  browseScrollView_->setPagingEnabled(true);
  browseScrollView_->setShowsHorizontalScrollIndicator(false);
  browseScrollView_->setShowsVerticalScrollIndicator(false);
  addSubview(browseScrollView_);

  pageControl_ = new ui::PageControl(ui::makeRect(width() - 160, height() - 60, 160, 20), this);
  pageControl_->setBackgroundColor(Qt::transparent);
  pageControl_->setPageIndicatorTintColor(Qt::white);
  pageControl_->setCurrentPageIndicatorTintColor(Qt::black);
  addSubview(pageControl_);

  const QSize screen = ui::Device::mainScreenSize();
  if (images && !images->empty()) {
    const int count = static_cast<int>(images->size());
    for (int i = 0; i < count; ++i) {
      addPage(new MP_PhotoImageView(QRect(i * screen.width(), 0, screen.width(), screen.height()), (*images)[i]), i,
              count);
    }
  }
  if (imageURLs && !imageURLs->isEmpty()) {
    const int count = static_cast<int>(imageURLs->size());
    for (int i = 0; i < count; ++i) {
      const QUrl url = QUrl::fromUserInput((*imageURLs)[i]);
      addPage(new MP_PhotoImageView(QRect(i * screen.width(), 0, screen.width(), screen.height()), url), i, count);
    }
  }

  bringSubviewToFront(pageControl_);
  const int n = images ? static_cast<int>(images->size()) : (imageURLs ? static_cast<int>(imageURLs->size()) : 0);
  pageControl_->setNumberOfPages(n);
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setCurrentPage(0);
  pageControl_->setFrame(
      ui::makeRect((width() - kPageControlDot * n) / 2.0, height() - 60, kPageControlDot * n, 20));
}

void MP_ImageBrowser::addPage(MP_PhotoImageView* page, int index, int count) {
  page->setTag(kPageTagBase + index);
  page->setDelegate(this);
  browseScrollView_->setContentSize(QSizeF(width() * count, height()));
  browseScrollView_->addSubview(page);
  pages_.push_back(page);
}

MP_PhotoImageView* MP_ImageBrowser::pageAt(int index) const {
  if (index < 0 || index >= numberOfPages()) return nullptr;
  return pages_[index];
}

void MP_ImageBrowser::setSelectedIndex(int index) {
  selectedIndex_ = index;
  browseScrollView_->setContentOffset(QPointF(index * ui::Device::kScreenWidth, 0), false);
}

void MP_ImageBrowser::show() {
  ui::Window* window = ui::Window::keyWindow();
  if (!window) {
    // Nothing to lay it over: the window would have owned it.
    deleteLater();
    return;
  }
  window->addSubview(this);
  raise();
  QWidget::show();
  fade(this, 0, 1, {});
}

void MP_ImageBrowser::dismiss() {
  if (dismissing_) return;
  dismissing_ = true;
  QPointer<MP_ImageBrowser> self(this);
  fade(this, 1, 0.1, [self] {
    if (!self) return;
    ui::removeFromSuperview(self);
    self->deleteLater();
  });
}

void MP_ImageBrowser::longTapTheImageView() {
  const int page = pageControl_->currentPage();
  if (page >= 0 && page < static_cast<int>(allImageArray_.size())) {
    saveImageToPhotos(allImageArray_[page]);
    return;
  }
  // A viewer made from addresses: the picture that page loaded, if any.
  MP_PhotoImageView* shown = pageAt(page);
  saveImageToPhotos(shown ? shown->loadedImage() : ui::Image());
}

QString MP_ImageBrowser::picturesFolder() { return ui::picturesFolder(); }

void MP_ImageBrowser::saveImageToPhotos(const ui::Image& image) {
  imageDidFinishSavingWithError(image, ui::writePictureToFolder(image, picturesFolder(),
                                                               QString::fromStdString(core::stringForDate())));
}

void MP_ImageBrowser::imageDidFinishSavingWithError(const ui::Image&, const std::optional<QString>& error) {
  auto text = [](const char* key) { return QString::fromStdString(platform::localized(key)); };
  auto* alert = new ui::AlertView(text(core::texts::kImagePrompt),
                                  text(error ? core::texts::kSaveImageFailed : core::texts::kSaveImageSucceeded), this,
                                  text(core::texts::kImageConfirm));
  alert->show(window());
  saveAlert_ = alert;
  QPointer<ui::AlertView> guard(alert);
  ui::after(this, kSaveNoticeSeconds, [this, guard] { alertViewDismiss(guard); });
}

void MP_ImageBrowser::alertViewDismiss(ui::AlertView* alert) {
  // The alert may have gone already by its own button; the viewer goes either way.
  if (alert && alert->isShowing()) alert->dismissWithClickedButtonIndex(0, true);
  dismiss();
}

bool MP_ImageBrowser::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer*, QWidget* touched) const {
  return touched && touched->metaObject() == &ui::View::staticMetaObject;
}

void MP_ImageBrowser::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // No panning inside a page while paging.
  for (MP_PhotoImageView* page : pages_) page->contentScrollView()->setScrollEnabled(false);
  const float position = static_cast<float>(scrollView.contentOffset().x()) / ui::Device::kScreenWidth;
  pageControl_->setCurrentPage(static_cast<int>(std::round(position)));
}

void MP_ImageBrowser::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const int current = static_cast<int>(scrollView.contentOffset().x() / ui::Device::kScreenWidth);
  for (MP_PhotoImageView* page : pages_) {
    page->contentScrollView()->setScrollEnabled(true);
    if (page->tag() != kPageTagBase + current) {
      page->contentScrollView()->setZoomScale(1.0, false);
      // Back at scale 1, so the next double tap zooms in again.
      page->setScaled(false);
    }
  }
}

}  // namespace shell
