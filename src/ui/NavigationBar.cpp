/*
 * Draws the navigation bar and places the current NavigationItem's title view and its left and
 * right custom views on it, beside a built-in back button. showItem switches items: it hides the
 * old item's views, drops its connection and lays out again whenever the new item emits changed.
 * layoutSubviews re-parents each view onto the bar when needed and centres it vertically in the
 * area below the status-bar extension. Painting fills the whole bar, extension included, with the
 * background image or else the tint colour.
 */
#include "ui/NavigationBar.h"

#include <QPainter>

#include "platform/LocalizedStrings.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/NavigationItem.h"

namespace ui {

NavigationBar::NavigationBar(QWidget* parent) : View(parent), barTintColor_(33, 38, 43) {
  setUserInteractionEnabled(true);
  back_ = new Button(ButtonType::Custom, this);
  const Image arrow = Image::named("new_nav_back");
  back_->setImage(arrow);
  // At least 44 points wide, wider if the arrow image is; layoutSubviews resets its top and height
  // to the item area.
  back_->setFrame(makeRect(0, 0, std::max(44.0, arrow.width()), Device::kNavigationBarHeight));
  back_->setObjectName("backButton");
  back_->setAccessibleName(QString::fromStdString(platform::localized("Back")));
  back_->hide();
  // The button only forwards to backAction_, so a tap does nothing until setBackAction has been
  // called.
  back_->addTarget(TouchUpInside, [this](Control*) {
    if (backAction_) backAction_();
  });
}

void NavigationBar::setBarTintColor(const QColor& color) {
  barTintColor_ = color;
  update();
}

void NavigationBar::setTintColor(const QColor& color) {
  tintColor_ = color;
  update();
}

void NavigationBar::setBackgroundImage(const Image& image) {
  backgroundImage_ = image;
  update();
}

void NavigationBar::hideItemViews(NavigationItem* item) {
  if (!item) return;
  for (QWidget* w : {item->titleView(),
                     item->leftBarButtonItem() ? item->leftBarButtonItem()->customView() : nullptr,
                     item->rightBarButtonItem() ? item->rightBarButtonItem()->customView() : nullptr}) {
    // Only views still parented to this bar are hidden; a view that has since moved elsewhere is
    // left as it is.
    if (w && w->parentWidget() == this) w->hide();
  }
}

void NavigationBar::showItem(NavigationItem* item, bool showsBack) {
  if (item_ != item) {
    if (item_) {
      hideItemViews(item_);
      // Without this, the old item's changed signal would keep re-laying out the bar for an item
      // no longer shown.
      disconnect(item_, nullptr, this, nullptr);
    }
    item_ = item;
    if (item) connect(item, &NavigationItem::changed, this, [this] { layoutSubviews(); });
  }
  showsBack_ = showsBack;
  // Lays out even when the item is unchanged, because showsBack may have changed.
  layoutSubviews();
}

void NavigationBar::setStatusBarExtension(int height) {
  extension_ = height;
  layoutSubviews();
}

void NavigationBar::layoutSubviews() {
  const int top = extension_;
  const int h = height() - extension_;
  QWidget* left = nullptr;
  QWidget* right = nullptr;
  QWidget* title = nullptr;
  if (item_) {
    title = item_->titleView();
    left = item_->leftBarButtonItem() ? item_->leftBarButtonItem()->customView() : nullptr;
    right = item_->rightBarButtonItem() ? item_->rightBarButtonItem()->customView() : nullptr;
  }
  back_->setFrame(QRect(0, top, back_->width(), h));
  // All four must hold: the caller wants a back button, there is an item, it has no left view, and
  // it does not hide the back button.
  back_->setVisible(showsBack_ && !left && item_ && !item_->hidesBackButton());
  if (back_->isVisible()) back_->raise();
  auto place = [this](QWidget* w, const QRect& r) {
    if (w->parentWidget() != this) ui::addSubview(this, w);
    if (auto* v = qobject_cast<View*>(w)) {
      v->setFrame(r);
    } else {
      w->setGeometry(r);
    }
    w->show();
    w->raise();
  };
  if (title) {
    const QSize s = title->size();
    // Centred in the item area: with bar width 320, extension 20, height 64 and a 200 x 44 title,
    // h is 44 and the title lands at (60, 20).
    place(title, QRect((width() - s.width()) / 2, top + (h - s.height()) / 2, s.width(), s.height()));
  }
  // Left and right are placed after the title, so their raise puts them above a wide title view.
  if (left) place(left, QRect(0, top + (h - left->height()) / 2, left->width(), left->height()));
  if (right) {
    place(right, QRect(width() - right->width(), top + (h - right->height()) / 2, right->width(), right->height()));
  }
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!backgroundImage_.isNull()) {
    backgroundImage_.draw(painter, QRectF(rect()));
  } else {
    painter.fillRect(rect(), barTintColor_);
  }
  // A hairline under the bar.
  painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 70));
}

}  // namespace ui
