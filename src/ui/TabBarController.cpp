/*
 * Keeps a list of screens behind a tab bar, shows only the selected one and sizes every screen to
 * the area above the bar. Bar taps pass the optional shouldSelect check and reach
 * setSelectedIndex, which wraps a switch in appearance transitions (begin leaving, begin arriving,
 * then end both) only while this controller is appearing or appeared. Screens added by
 * setViewControllers or replaceViewControllerAtIndex are attached, loaded and watched, and the
 * bar's items are rebuilt from each screen's tabBarItem. The bar hides while the selected
 * navigation stack holds a pushed screen that asks for it.
 */
#include "ui/TabBarController.h"

#include "ui/Device.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"

namespace ui {

TabBarController::TabBarController(QWidget* parent) : Screen(parent) {
  tabBar_ = new TabBar(this);
  // Out-of-range slots, taps refused by shouldSelect and taps on the current tab change nothing,
  // so didSelectViewController is emitted only for a real switch.
  connect(tabBar_, &TabBar::itemTapped, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(screens_.size())) return;
    if (shouldSelect_ && !shouldSelect_(screens_[index])) return;
    if (index == selected_) return;
    setSelectedIndex(index);
    emit didSelectViewController(screens_[index]);
  });
}

TabBarController::~TabBarController() {
  // Child screens are deleted after this body runs; cutting their connections first keeps their
  // destroyed signals from reaching the watch handlers of a controller being torn down.
  for (Screen* s : screens_) disconnect(s, nullptr, this, nullptr);
  screens_.clear();
}

void TabBarController::watch(Screen* screen) {
  connect(screen, &QObject::destroyed, this, [this, screen] {
    auto it = std::find(screens_.begin(), screens_.end(), screen);
    if (it == screens_.end()) return;
    const int index = static_cast<int>(it - screens_.begin());
    screens_.erase(it);
    // Keeps selected_ on the same screen: with tabs 0..3 and tab 2 selected, destroying tab 0
    // makes it 1; destroying the selected last tab moves it to the new last, or -1 once empty.
    if (index < selected_) --selected_;
    if (selected_ >= static_cast<int>(screens_.size())) selected_ = static_cast<int>(screens_.size()) - 1;
  });
  if (auto* nav = qobject_cast<NavigationController*>(screen)) {
    // A push or pop can change whether the bar hides, so the layout is redone.
    connect(nav, &NavigationController::stackChanged, this, [this] { layoutSubviews(); });
  }
}

void TabBarController::setViewControllers(const std::vector<Screen*>& screens, bool) {
  Screen* oldSelected = selectedViewController();
  const bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  std::vector<Screen*> removed;
  for (Screen* s : screens_) {
    // Screens dropped from the new list are released only at the end, after the new selection has
    // appeared.
    if (std::find(screens.begin(), screens.end(), s) == screens.end()) removed.push_back(s);
  }
  for (Screen* s : screens) {
    // A screen already in a tab keeps its state; only new ones are attached, loaded, hidden and
    // watched.
    if (std::find(screens_.begin(), screens_.end(), s) != screens_.end()) continue;
    attachChild(s);
    if (s->parentWidget() != this) s->setParent(this);
    s->loadViewIfNeeded();
    s->hide();
    watch(s);
  }
  screens_ = screens;
  // An out-of-range selection, say 3 with a new list of two, falls back to tab 0, or -1 for an
  // empty list.
  if (selected_ < 0 || selected_ >= static_cast<int>(screens_.size())) selected_ = screens_.empty() ? -1 : 0;
  Screen* newSelected = selectedViewController();
  if (oldSelected != newSelected) {
    if (oldSelected && onScreen) oldSelected->beginAppearanceTransition(false, false);
    if (newSelected && onScreen) newSelected->beginAppearanceTransition(true, false);
  }
  std::vector<TabBarItem*> items;
  for (Screen* s : screens_) items.push_back(s->tabBarItem());
  tabBar_->setItems(items);
  tabBar_->setSelectedIndex(selected_);
  layoutSubviews();
  for (Screen* s : screens_) s->setVisible(s == newSelected);
  if (oldSelected != newSelected) {
    if (oldSelected && onScreen) oldSelected->endAppearanceTransition();
    if (newSelected && onScreen) newSelected->endAppearanceTransition();
  }
  for (Screen* s : removed) {
    // Drops the watch connections, so a later destruction or stack change of this screen no longer
    // reaches the controller.
    disconnect(s, nullptr, this, nullptr);
    detachChild(s);
    s->hide();
    s->deleteLater();
  }
}

Screen* TabBarController::replaceViewControllerAtIndex(int index, Screen* screen) {
  if (!screen || index < 0 || index >= static_cast<int>(screens_.size())) return nullptr;
  // This also refuses the screen already at `index`.
  if (std::find(screens_.begin(), screens_.end(), screen) != screens_.end()) return nullptr;
  Screen* old = screens_[index];
  const bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  const bool shown = index == selected_ && onScreen;
  if (shown) old->beginAppearanceTransition(false, false);
  attachChild(screen);
  if (screen->parentWidget() != this) screen->setParent(this);
  screen->loadViewIfNeeded();
  watch(screen);
  screens_[index] = screen;
  if (shown) screen->beginAppearanceTransition(true, false);
  std::vector<TabBarItem*> items;
  for (Screen* s : screens_) items.push_back(s->tabBarItem());
  tabBar_->setItems(items);
  layoutSubviews();
  screen->setVisible(index == selected_);
  // The old screen leaves the life cycle but stays a child widget; the caller decides its fate.
  old->hide();
  disconnect(old, nullptr, this, nullptr);
  detachChild(old);
  if (shown) {
    old->endAppearanceTransition();
    screen->endAppearanceTransition();
  }
  return old;
}

Screen* TabBarController::selectedViewController() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(screens_.size())) return nullptr;
  return screens_[selected_];
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(screens_.size()) || index == selected_) return;
  Screen* from = selectedViewController();
  Screen* to = screens_[index];
  const bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  if (from && onScreen) from->beginAppearanceTransition(false, false);
  if (onScreen) to->beginAppearanceTransition(true, false);
  selected_ = index;
  tabBar_->setSelectedIndex(index);
  // The arriving screen is shown and raised before the leaving one hides, and the bar is raised
  // again so the new screen does not cover it.
  layoutSubviews();
  to->show();
  to->raise();
  tabBar_->raise();
  if (from) from->hide();
  if (from && onScreen) from->endAppearanceTransition();
  if (onScreen) to->endAppearanceTransition();
}

std::vector<Screen*> TabBarController::appearanceChildren() const {
  if (Screen* s = selectedViewController()) return {s};
  return {};
}

bool TabBarController::barHiddenByTop() const {
  auto* nav = qobject_cast<NavigationController*>(selectedViewController());
  if (!nav) return false;
  // A pushed screen that hides the bar keeps it hidden until it is popped,
  // whatever is pushed over it.
  const auto& stack = nav->viewControllers();
  // Starts at 1: the stack's root never hides the bar.
  for (std::size_t i = 1; i < stack.size(); ++i)
    if (stack[i]->hidesBottomBarWhenPushed()) return true;
  return false;
}

void TabBarController::layoutSubviews() {
  const bool barHidden = barHiddenByTop();
  const int barHeight = Device::kTabBarHeight;
  tabBar_->setFrame(QRect(0, height() - barHeight, width(), barHeight));
  tabBar_->setVisible(!barHidden);
  tabBar_->raise();
  // The content takes the full height when the bar hides, otherwise the height above the bar,
  // clamped to zero for a window shorter than the bar.
  const QRect content(0, 0, width(), barHidden ? height() : std::max(0, height() - barHeight));
  for (Screen* s : screens_) s->setFrame(content);
}

}  // namespace ui
