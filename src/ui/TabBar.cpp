/*
 * Draws a row of equal-width tab slots from TabBarItem objects and emits itemTapped with the index
 * of the slot a release lands in. Each item's changed signal repaints the bar.
 */
#include "ui/TabBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/Fonts.h"
#include "ui/ImageExtensions.h"
#include "ui/TabBarItem.h"

namespace ui {

TabBar::TabBar(QWidget* parent) : View(parent) { setUserInteractionEnabled(true); }

void TabBar::setItems(const std::vector<TabBarItem*>& items) {
  // The previous items' connections are dropped so they no longer repaint this bar.
  for (auto& item : items_) {
    if (item) disconnect(item, nullptr, this, nullptr);
  }
  items_.clear();
  for (TabBarItem* item : items) {
    // Null items are kept: they take a slot's width but paint nothing.
    items_.emplace_back(item);
    if (item) connect(item, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
  }
  update();
}

void TabBar::setSelectedIndex(int index) {
  selected_ = index;
  update();
}

void TabBar::setTintColor(const QColor& color) {
  tint_ = color;
  update();
}

void TabBar::setBarTintColor(const QColor& color) {
  barTint_ = color;
  update();
}

QRect TabBar::itemRect(int index) const {
  const int n = static_cast<int>(items_.size());
  if (n == 0 || index < 0 || index >= n) return {};
  // E.g. 320 points across three items gives slots about 106.7 wide.
  const double w = double(width()) / n;
  return makeRect(index * w, 0, w, height());
}

// Accepting the press makes Qt send the release to the bar.
void TabBar::mousePressEvent(QMouseEvent* event) { event->accept(); }

// A release outside every slot emits nothing.
void TabBar::mouseReleaseEvent(QMouseEvent* event) {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (itemRect(i).contains(event->position().toPoint())) {
      emit itemTapped(i);
      return;
    }
  }
}

void TabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(rect(), barTint_);
  p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 60));
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    TabBarItem* item = items_[i];
    if (!item) continue;
    const QRect slot = itemRect(i);
    const bool selected = i == selected_;
    Image image = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
    // Tinted only when the item has no selected image: selected slots use the tint colour, the
    // others grey.
    if (!image.isNull() && item->selectedImage().isNull()) {
      image = tintedImageWithColor(image, selected ? tint_ : QColor(146, 146, 146));
    }
    // Each side is capped at 30 points.
    const QSizeF s = image.size().boundedTo(QSizeF(30, 30));
    const QRectF imageRect(slot.center().x() - s.width() / 2, slot.y() + 5, s.width(), s.height());
    image.draw(p, imageRect);
    p.setFont(systemFont(10));
    p.setPen(selected ? tint_ : QColor(146, 146, 146));
    p.drawText(QRectF(slot.x(), slot.bottom() - 15, slot.width(), 13), Qt::AlignHCenter | Qt::AlignVCenter,
               item->title());
    if (!item->badgeValue().isEmpty()) {
      p.setFont(systemFont(11));
      // At least 18 wide, otherwise the text width plus 10; it overlaps the image's right edge by
      // 6.
      const double tw = std::max(18.0, p.fontMetrics().horizontalAdvance(item->badgeValue()) + 10.0);
      const QRectF badge(imageRect.right() - 6, slot.y() + 2, tw, 18);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 59, 48));
      p.drawRoundedRect(badge, 9, 9);
      p.setPen(Qt::white);
      p.drawText(badge, Qt::AlignCenter, item->badgeValue());
    }
  }
}

}  // namespace ui
