/*
 * Builds a tab item's stacked child views once, in initialize. Each is created at the item's
 * current rect and stretched with it by autoresizing masks, plus a fixed 15-point red count label
 * kept hidden. The setters keep the stored images and the image views in step, and the tab bar
 * reads the stored images to switch between normal and highlight. The red label's position is
 * recomputed from the picture width whenever the label is shown, and again on each layout while it
 * is visible.
 */
#include "shell/QZTabBarItem.h"

#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace shell {

namespace {
constexpr int kRedLabelSize = 15;
}

QZTabBarItem::QZTabBarItem() { initialize(); }

QZTabBarItem::QZTabBarItem(const QString& imageName, const QString& highlightImageName, const QString& caption) {
  initialize();
  setNormalImage(ui::Image::named(imageName));
  setHighlightImage(ui::Image::named(highlightImageName));
  // When no caption is given, the image name becomes the button's accessible name.
  fgButton_->setAccessibleName(caption.isEmpty() ? imageName : caption);
}

void QZTabBarItem::initialize() {
  setShowNewsDot(false);  // before the label exists: no effect, as on the platform
  const int flexible = ui::FlexibleWidth | ui::FlexibleHeight;
  bgImageView_ = new ui::ImageView(rect(), this);
  ui::setAutoresizingMask(bgImageView_, flexible);
  imageView_ = new ui::ImageView(rect(), this);
  ui::setAutoresizingMask(imageView_, flexible);
  imageView_->setContentMode(ui::ContentMode::Center);
  fgButton_ = new ui::Button(ui::ButtonType::Custom, this);
  fgButton_->setFrame(rect());
  fgButton_->setContentMode(ui::ContentMode::Center);
  ui::setAutoresizingMask(fgButton_, flexible);
  ui::setAccessibleRole(fgButton_, QAccessible::PageTab);
  redLabel_ = new ui::Label(QRect(0, 0, kRedLabelSize, kRedLabelSize), this);
  redLabel_->setBackgroundColor(QColor(255, 59, 48));
  redLabel_->setTextAlignment(Qt::AlignCenter);
  redLabel_->setFont(ui::systemFont(10));
  // Half of 15 gives a 7.5-point radius, which makes the square label a circle.
  redLabel_->setCornerRadius(kRedLabelSize / 2.0);
  redLabel_->setTextColor(Qt::white);
  redLabel_->setClipsToBounds(true);
  redLabel_->setAdjustsFontSizeToFitWidth(true);
  redLabel_->setMinimumFontSize(6);
  redLabel_->hide();
}

void QZTabBarItem::setNormalImage(const ui::Image& image) {
  normalImage_ = image;
  imageView_->setImage(image);
  imageView_->setContentMode(ui::ContentMode::Center);
}

void QZTabBarItem::setSelectedBackgroundImage(const ui::Image& image) {
  selectedBackgroundImage_ = image;
  bgImageView_->setImage(image);
}

void QZTabBarItem::replaceHighlightImageWithName(const QString& name) {
  const ui::Image replacement = ui::Image::named(name);
  // This is compared before the swap, so only an item now showing its old highlight picture
  // switches at once; the new one is used from the next selection on.
  if (imageView_->image() == highlightImage_) imageView_->setImage(replacement);
  highlightImage_ = replacement;
}

void QZTabBarItem::setShowNewsDot(bool show) {
  if (!redLabel_) return;
  if (show) {
    // For a picture 64 points wide, the centre lands at (37, 8).
    redLabel_->setCenter(QPointF(imageView_->bounds().width() - 27, 8));
    redLabel_->raise();
  }
  redLabel_->setVisible(show);
  // The count is read with the tab.
  fgButton_->setAccessibleDescription(show ? redLabel_->text() : QString());
}

void QZTabBarItem::layoutSubviews() {
  if (newsDotShown()) setShowNewsDot(true);
}

bool QZTabBarItem::newsDotShown() const { return redLabel_ && !ui::isViewHidden(redLabel_); }

}  // namespace shell
