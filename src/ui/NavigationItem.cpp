/*
 * Holds what a screen shows in the bar and emits changed after every setter, so the shown bar lays
 * out again. A replaced title view or bar item is deleted. setTitle stores no text: it builds a
 * fresh title view each time.
 */
#include "ui/NavigationItem.h"

#include "ui/BarButtonItem.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

namespace ui {

View* makeCustomTitleView(const QString& title) {
  auto* view = new View(QRect(60, 0, 200, 44));
  view->setUserInteractionEnabled(true);
  view->setBackgroundColor(Qt::transparent);
  auto* label = new Label(QRect(0, 0, 200, 44), view);
  label->setBackgroundColor(Qt::transparent);
  label->setTextColor(Qt::white);
  label->setFont(boldSystemFont(16));
  label->setTextAlignment(Qt::AlignHCenter);
  label->setText(title);
  label->setObjectName("titleLabel");
  return view;
}

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

// The title view is deleted here by hand; the bar items were made children of this item in their
// setters and go with it.
NavigationItem::~NavigationItem() { delete titleView_.data(); }

void NavigationItem::setTitle(const QString& title) { setTitleView(makeCustomTitleView(title)); }

void NavigationItem::setTitleView(QWidget* view) {
  // Setting the same view again does nothing and emits nothing. Setting nullptr deletes the old
  // view.
  if (titleView_ == view) return;
  delete titleView_.data();
  titleView_ = view;
  emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) {
  if (left_ == item) return;
  delete left_.data();
  left_ = item;
  if (item) item->setParent(this);
  emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item) {
  if (right_ == item) return;
  delete right_.data();
  right_ = item;
  if (item) item->setParent(this);
  emit changed();
}

// Emits changed even when the value stays the same.
void NavigationItem::setHidesBackButton(bool hides) {
  hidesBackButton_ = hides;
  emit changed();
}

}  // namespace ui
