#include "shell/MP_ImageBrowser.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/DialogKeys.h"
#include "ui/GestureRecognizer.h"
#include "ui/PageControl.h"
#include "ui/PictureFiles.h"
#include "ui/StatusNotice.h"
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
  // The pictures are a stop of the viewer's keys of their own: a screen
  // reader reads the page shown ("Page 2 of 3"), Left and Right page.
  browseScrollView_->setFocusPolicy(Qt::TabFocus);
  ui::setAccessibleRole(browseScrollView_, QAccessible::Graphic);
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
  addControls();
  const int n = images ? static_cast<int>(images->size()) : (imageURLs ? static_cast<int>(imageURLs->size()) : 0);
  pageControl_->setNumberOfPages(n);
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setCurrentPage(0);
  pageControl_->setFrame(
      ui::makeRect((width() - kPageControlDot * n) / 2.0, height() - 60, kPageControlDot * n, 20));
  namePicturesShown();
}

void MP_ImageBrowser::namePicturesShown() {
  // The page control's words, one picture or several.
  browseScrollView_->setAccessibleName(pageControl_->accessibleName());
}

// The phone closed the viewer with a tap and saved with a long press, which
// nothing on screen tells a mouse user: two visible controls do the same.
void MP_ImageBrowser::addControls() {
  auto control = [this](const QString& title, const QRect& frame, std::function<void()> action) {
    auto* button = ui::Button::buttonWithType(ui::ButtonType::Custom, this);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(ui::boldSystemFont(15));
    button->setBackgroundColor(QColor(0, 0, 0, 110));
    button->setCornerRadius(frame.height() / 2.0);
    button->setClipsToBounds(true);
    button->setFrame(frame);
    button->setAccessibleName(title);
    button->addTarget(ui::TouchUpInside, [action = std::move(action)](ui::Control*) { action(); });
    button->show();
    bringSubviewToFront(button);
    return button;
  };
  closeButton_ = control(QStringLiteral("\u2715"), QRect(12, 24, 36, 36), [this] { dismiss(); });
  // The glyph alone says nothing to a screen reader.
  closeButton_->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kCloseViewer)));
  closeButton_->setObjectName("ImageBrowserClose");
  saveButton_ = control(QString::fromStdString(platform::localized(core::texts::kSave)),
                        QRect(width() - 82, 24, 70, 36), [this] { saveShownImage(); });
  saveButton_->setObjectName("ImageBrowserSave");
}

void MP_ImageBrowser::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (plain ? event->key() : 0) {
    case Qt::Key_Escape:
      dismiss();
      return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
      showNeighbour(-1);
      return;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
      showNeighbour(1);
      return;
    default:
      break;
  }
  ui::View::keyPressEvent(event);
}

void MP_ImageBrowser::showNeighbour(int step) {
  // Pressed again while the last step still slides: from where that one goes.
  const int from = browseScrollView_->isScrollingAnimated() ? keyPage_ : pageControl_->currentPage();
  const int to = std::clamp(from + step, 0, std::max(0, numberOfPages() - 1));
  if (to == from) return;
  keyPage_ = to;
  browseScrollView_->setContentOffset(QPointF(to * ui::Device::kScreenWidth, 0), true);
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
  if (shown_) wantPicturesAround(index);
}

void MP_ImageBrowser::wantPicturesAround(int index) {
  if (index == wantedAround_) return;
  wantedAround_ = index;
  for (int i = 0; i < numberOfPages(); ++i) pages_[i]->setLoadWanted(std::abs(i - index) <= 1);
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
  shown_ = true;
  wantPicturesAround(selectedIndex_);
  // The keys are the viewer's while it shows: Tab goes round its own
  // stops, Escape closes it, and the focus goes back where it was after.
  if (!keys_) keys_ = new ui::DialogKeys(this, [this] { dismiss(); }, {});
  keys_->start(browseScrollView_);
  fade(this, 0, 1, {});
}

void MP_ImageBrowser::dismiss() {
  if (dismissing_) return;
  dismissing_ = true;
  if (keys_) keys_->stop();
  QPointer<MP_ImageBrowser> self(this);
  fade(this, 1, 0.1, [self] {
    if (!self) return;
    ui::removeFromSuperview(self);
    self->deleteLater();
  });
}

void MP_ImageBrowser::closeOverlay() {
  dismissing_ = true;
  if (keys_) keys_->stop();
  shown_ = false;
  for (MP_PhotoImageView* page : pages_) page->setLoadWanted(false);
  hide();
  ui::removeFromSuperview(this);
  deleteLater();
}

void MP_ImageBrowser::saveShownImage() {
  const int page = pageControl_->currentPage();
  if (page >= 0 && page < static_cast<int>(allImageArray_.size())) {
    saveImageToPhotos(allImageArray_[page]);
    return;
  }
  // A viewer made from addresses: a picture file is copied as it is (the
  // page holds it at the screen's size only), else the picture that page
  // loaded, if any.
  MP_PhotoImageView* shown = pageAt(page);
  if (shown && shown->imageURL().isLocalFile() && !shown->loadedImage().isNull()) {
    const QString file = shown->imageURL().toLocalFile();
    saveInBackground(shown->loadedImage(), [file](const QString& folder, const QString& name) {
      return ui::copyPictureFileToFolder(file, folder, name);
    });
    return;
  }
  saveImageToPhotos(shown ? shown->loadedImage() : ui::Image());
}

QString MP_ImageBrowser::picturesFolder() { return ui::picturesFolder(); }

void MP_ImageBrowser::saveImageToPhotos(const ui::Image& image) {
  saveInBackground(image, [image](const QString& folder, const QString& name) {
    return ui::writePictureToFolder(image, folder, name);
  });
}

void MP_ImageBrowser::saveInBackground(
    const ui::Image& image, std::function<std::optional<QString>(const QString& folder, const QString& name)> write) {
  // A photo of up to 100 MiB is copied, or a picture encoded, off the main
  // thread; the notice comes when it is written, also when the viewer has
  // gone by then.
  auto error = std::make_shared<std::optional<QString>>();
  const QString folder = picturesFolder();
  const QString name = QString::fromStdString(core::stringForDate());
  QPointer<MP_ImageBrowser> self(this);
  ui::inBackground(
      nullptr, [write = std::move(write), error, folder, name] { *error = write(folder, name); },
      [self, image, error] {
        if (self) {
          self->imageDidFinishSavingWithError(image, *error);
          return;
        }
        ui::StatusNotice::show(saveResultText(*error), kSaveNoticeSeconds,
                               *error ? ui::StatusNotice::Style::Error : ui::StatusNotice::Style::Success);
      });
}

QString MP_ImageBrowser::saveResultText(const std::optional<QString>& error) {
  if (!error) return QString::fromStdString(platform::localized(core::texts::kSaveImageSucceeded));
  // The reason too, in brackets: a full disk and a missing folder want different remedies.
  return QString::fromStdString(platform::localizedWithCause(core::texts::kSaveImageFailed, error->toStdString()));
}

void MP_ImageBrowser::imageDidFinishSavingWithError(const ui::Image&, const std::optional<QString>& error) {
  auto* alert = new ui::AlertView(QString::fromStdString(platform::localized(core::texts::kImagePrompt)),
                                  saveResultText(error), this,
                                  QString::fromStdString(platform::localized(core::texts::kImageConfirm)));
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
  // No panning inside a page while a person pages; an offset set in code
  // (the page to open on) is no paging and leaves the pages free to pan.
  if (scrollView.isDragging() || scrollView.isDecelerating() || scrollView.isScrollingAnimated())
    for (MP_PhotoImageView* page : pages_) page->contentScrollView()->setScrollEnabled(false);
  const float position = static_cast<float>(scrollView.contentOffset().x()) / ui::Device::kScreenWidth;
  pageControl_->setCurrentPage(static_cast<int>(std::round(position)));
  namePicturesShown();
  if (shown_) wantPicturesAround(pageControl_->currentPage());
}

void MP_ImageBrowser::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  // A key's step ends as a swipe's does.
  scrollViewDidEndDecelerating(scrollView);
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
