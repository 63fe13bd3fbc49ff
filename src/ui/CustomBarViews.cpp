/*
 * Keeps a screen's left and right custom bar items in its customInfo map and moves their custom
 * views onto or off the navigation bar. setItem stores or clears an item, deletes the one it
 * replaces, and places the new view at once only when the screen is on top. showCustomBarViews and
 * hideCustomBarViews place or remove the views again from the stored items.
 */
#include "ui/CustomBarViews.h"

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomObject.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace ui {

namespace {

BarButtonItem* itemFor(const Screen* screen, const char* key) {
  if (!screen) return nullptr;
  // An absent key, or a stored object that is not a BarButtonItem, gives nullptr.
  return qobject_cast<BarButtonItem*>(customInfo(screen).value(key).value<QObject*>());
}

void placeOnBar(NavigationController* navigation, BarButtonItem* item, bool right) {
  QWidget* view = item ? item->customView() : nullptr;
  if (!navigation || !view) return;
  NavigationBar* bar = navigation->navigationBar();
  const QRect area = bar->itemArea();
  const QRect bounds = view->rect();
  // The right view sits flush with the bar's right edge: a 320-wide bar and a 60-wide view give x
  // = 260. The left view keeps its own x.
  const int x = right ? bar->width() - bounds.width() : bounds.x();
  addSubview(bar, view);
  // The height is the item area's, and y is that area's top plus the view's own bounds y.
  const QRect frame(x, area.y() + bounds.y(), bounds.width(), area.height());
  if (auto* v = qobject_cast<View*>(view)) {
    v->setFrame(frame);
  } else {
    view->setGeometry(frame);
  }
  if (right) setAutoresizingMask(view, FlexibleLeftMargin);
  view->raise();
  // A left custom view takes the back button's place, so the back button is hidden while the view
  // is placed.
  if (!right) bar->backButton()->hide();
}

bool isTopOf(NavigationController* navigation, const Screen* screen) {
  return navigation && navigation->topViewController() == screen;
}

void setItem(Screen* screen, BarButtonItem* item, const char* key, bool right) {
  if (!screen) return;
  QVariantMap info = customInfo(screen);
  BarButtonItem* old = itemFor(screen, key);
  // Setting the stored item again does nothing; setting nullptr when nothing is stored still
  // rewrites the info without the key.
  if (old == item && item) return;
  if (old) {
    removeFromSuperview(old->customView());
    // Later: the change is often made from the old item's own action.
    old->deleteLater();
  }
  NavigationController* navigation = screen->navigationController();
  if (item) {
    // The screen becomes the item's Qt parent, so the item lives with the screen until it is
    // replaced or cleared.
    item->setParent(screen);
    info.insert(key, QVariant::fromValue<QObject*>(item));
    if (isTopOf(navigation, screen)) placeOnBar(navigation, item, right);
  } else {
    info.remove(key);
  }
  setCustomInfo(screen, info);
}

}  // namespace

void setLeftNavBarItem(Screen* screen, BarButtonItem* item) { setItem(screen, item, kLeftNavBarKey, false); }
void setRightNavBarItem(Screen* screen, BarButtonItem* item) { setItem(screen, item, kRightNavBarKey, true); }
BarButtonItem* leftNavBarItem(const Screen* screen) { return itemFor(screen, kLeftNavBarKey); }
BarButtonItem* rightNavBarItem(const Screen* screen) { return itemFor(screen, kRightNavBarKey); }

void showCustomBarViews(NavigationController* navigation, Screen* screen) {
  placeOnBar(navigation, leftNavBarItem(screen), false);
  placeOnBar(navigation, rightNavBarItem(screen), true);
}

void hideCustomBarViews(NavigationController*, Screen* screen) {
  for (BarButtonItem* item : {leftNavBarItem(screen), rightNavBarItem(screen)}) {
    if (item && item->customView()) removeFromSuperview(item->customView());
  }
}

}  // namespace ui
