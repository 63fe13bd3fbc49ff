/*
 * Keeps a stack of screens under its NavigationBar and moves between them. Push, pop, pop-to and
 * setViewControllers each end any running slide first, then edit stack_, then call transition.
 * transition runs the appearance callbacks, swaps the screens' custom bar views, updates the bar
 * and either finishes at once or slides the screens and finishes when the leaving one stops.
 * Screens leave stack_ in two ways: removed ones are deleted later by releaseScreens, and ones
 * destroyed elsewhere drop out through the destroyed connection made in adopt.
 */
#include "ui/NavigationController.h"

#include <QKeyEvent>
#include <QPointer>

#include "platform/LocalizedStrings.h"
#include "ui/Animations.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Device.h"
#include "ui/DoubleClicks.h"
#include "ui/MenuController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/SearchBar.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Length of both screens' slides in a push or pop, in seconds.
constexpr double kPushSeconds = 0.3;
}

NavigationController::NavigationController(Screen* rootViewController, QWidget* parent) : Screen(parent) {
  setBackgroundColor(QColor(250, 250, 250));
  bar_ = new NavigationBar(this);
  // The bar's back button pops with animation through the virtual pop, so subclass overrides
  // apply.
  bar_->setBackAction([this] { popViewController(true); });
  if (rootViewController) {
    adopt(rootViewController);
    stack_.push_back(rootViewController);
  }
  updateBar();
}

NavigationController::~NavigationController() {
  // The screens go with this controller; stop hearing of their end first.
  for (Screen* s : stack_) disconnect(s, &QObject::destroyed, this, nullptr);
  stack_.clear();
}

// The destroyed connection keeps stack_ free of screens deleted from outside. When the deleted one
// was on top, the bar switches to the new top and that screen is shown.
void NavigationController::adopt(Screen* screen) {
  attachChild(screen);
  if (screen->parentWidget() != this) screen->setParent(this);
  screen->loadViewIfNeeded();
  connect(screen, &QObject::destroyed, this, [this, screen] {
    const bool wasTop = !stack_.empty() && stack_.back() == screen;
    std::erase(stack_, screen);
    if (wasTop) {
      updateBar();
      if (Screen* top = topViewController()) top->show();
    }
  });
}

// A screen presented by the top screen counts as visible ahead of the top screen itself.
Screen* NavigationController::visibleViewController() const {
  Screen* top = topViewController();
  if (top && top->presentedViewController()) return top->presentedViewController();
  return top;
}

std::vector<Screen*> NavigationController::appearanceChildren() const {
  if (Screen* top = topViewController()) return {top};
  return {};
}

// Returns 0 in four cases: the controller is in no Window, the status bar is hidden, the
// controller is the window itself, or it sits below y 0 in its window. Only at the very top does
// the bar reach up under the status bar.
int NavigationController::statusBarExtension() const {
  auto* w = qobject_cast<Window*>(window());
  if (!w || w->isStatusBarHidden() || static_cast<const QWidget*>(w) == this) return 0;
  return mapTo(w, QPoint(0, 0)).y() == 0 ? Device::kStatusBarHeight : 0;
}

QRect NavigationController::contentFrame() const {
  if (barHidden_) return rect();
  const int barBottom = statusBarExtension() + Device::kNavigationBarHeight;
  // A translucent bar lets the screens fill the whole controller. Otherwise, with barBottom 64 and
  // height 480, content starts at y 64 and is 416 high. A controller shorter than the bar gets
  // height 0, never a negative height.
  if (bar_->isTranslucent()) return rect();
  return QRect(0, barBottom, width(), std::max(0, height() - barBottom));
}

void NavigationController::layoutSubviews() {
  const int extension = statusBarExtension();
  bar_->setFrame(QRect(0, 0, width(), extension + Device::kNavigationBarHeight));
  bar_->setStatusBarExtension(extension);
  bar_->setVisible(!barHidden_);
  bar_->raise();
  if (runningFinish_) return;  // the transition places the screens and views itself
  // The top screen's own bar views follow the bar's size.
  if (Screen* top = topViewController()) showCustomBarViews(this, top);
  const QRect content = contentFrame();
  // Every stacked screen gets the content frame, not only the top one, so a screen uncovered by a
  // pop already has the right size.
  for (Screen* s : stack_) s->setFrame(content);
}

void NavigationController::viewWillAppear(bool) {
  layoutSubviews();
  updateBar();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  layoutSubviews();
}

void NavigationController::updateBar() {
  Screen* top = topViewController();
  // showsBack is true only below the root. A null top passes a null item, which leaves the bar
  // showing no item's views.
  bar_->showItem(top ? top->navigationItem() : nullptr, stack_.size() > 1);
  // A screen that brings its own left view needs no back button.
  if (top && leftNavBarItem(top)) bar_->backButton()->hide();
}

void NavigationController::willHideTopScreen(Screen* screen) { hideCustomBarViews(this, screen); }

void NavigationController::didShowTopScreen(Screen* screen) { showCustomBarViews(this, screen); }

Button* NavigationController::shownBackButton() const {
  if (barHidden_ || !bar_->isVisible()) return nullptr;
  if (bar_->backButton()->isVisible()) return bar_->backButton();
  // A screen's own back item is a picture button named "Back".
  const QString back = QString::fromStdString(platform::localized("Back"));
  for (Button* button : bar_->findChildren<Button*>())
    if (button->isVisible() && button->accessibleName() == back) return button;
  return nullptr;
}

// The checks run in order, and each one that takes the key ends the chain with true. The edit menu
// counts only when its target is in this window, so a menu shown in another window stays open.
// False comes only with no top screen or no usable back button, and then keyPressEvent hands the
// key on to Screen.
bool NavigationController::escapePressed() {
  Screen* top = topViewController();
  if (!top) return false;
  MenuController& menu = MenuController::sharedMenuController();
  if (menu.isMenuVisible() && menu.targetView() && menu.targetView()->window() == window()) {
    menu.setMenuVisible(false);
    return true;
  }
  for (SearchBar* search : top->findChildren<SearchBar*>()) {
    if (search->isVisible() && search->isSearching()) {
      search->cancelSearch();
      return true;
    }
  }
  if (top->closeOpenPartOnEscape()) return true;
  // What the person typed is theirs: Escape leaves only when that loses nothing.
  if (top->leavingLosesEdit()) return true;
  Button* back = shownBackButton();
  if (!back || !back->isEnabled() || !back->isUserInteractionEnabled()) return false;
  back->activate();
  return true;
}

// Searches below the window's top screen when the window is a Window that has one, else below the
// given widget. A visible controller replaces the current pick only when nothing is picked yet or
// it lies inside the pick, so nested controllers resolve to the innermost one.
NavigationController* NavigationController::topNavigationIn(QWidget* window) {
  auto* root = qobject_cast<Window*>(window);
  QWidget* within = root && root->topScreen() ? static_cast<QWidget*>(root->topScreen()) : window;
  if (!within) return nullptr;
  NavigationController* top = qobject_cast<NavigationController*>(within);
  if (top && !top->isVisible()) top = nullptr;
  // The last one shown that holds no other shown one.
  for (NavigationController* n : within->findChildren<NavigationController*>()) {
    if (!n->isVisible()) continue;
    if (!top || top->isAncestorOf(n)) top = n;
  }
  return top;
}

void NavigationController::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is ignored, so Escape counts as plain either way. Auto-repeats are
  // skipped, so holding Escape cannot pop several screens.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Escape && plain && !event->isAutoRepeat() && escapePressed()) {
    event->accept();
    return;
  }
  Screen::keyPressEvent(event);
}

void NavigationController::finishRunningTransition() {
  if (!runningFinish_) return;
  // The member is emptied before the call, so a call made during finish finds nothing running and
  // cannot run the same finish twice.
  auto finish = std::move(runningFinish_);
  runningFinish_ = nullptr;
  finish();
}

void NavigationController::transition(Screen* from, Screen* to, bool animated, bool forward,
                                      std::vector<Screen*> removed) {
  noteShownChange();
  // Appearance callbacks begin and end only while this controller itself is appearing or has
  // appeared.
  const bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
  // Sliding needs a request, an on-screen controller, two different screens and animations
  // enabled; any other case completes in one step.
  const bool animate = animated && onScreen && from && to && from != to && Animations::enabled();
  if (from && from != to) {
    willHideTopScreen(from);
    if (onScreen) from->beginAppearanceTransition(false, animate);
  }
  const QRect content = contentFrame();
  // The arriving screen gets the content frame and is shown before the bar updates. The leaving
  // screen's custom bar views have already come off, and the arriving screen's views go on after
  // the update.
  if (to) {
    to->setFrame(content);
    to->show();
    if (from != to && onScreen) to->beginAppearanceTransition(true, animate);
  }
  updateBar();
  if (to && from != to) didShowTopScreen(to);
  emit stackChanged();
  // A container may resize this controller on the change (a tab bar hidden
  // by the arriving screen): the screens settle in the frame after it.
  QPointer<NavigationController> self(this);
  auto settled = [self, content] { return self ? self->contentFrame() : content; };

  QPointer<Screen> fromGuard(from), toGuard(to);
  // Runs once, either straight away or when the leaving screen's slide ends. It re-reads the
  // content frame, because a container may have resized the controller. It hides the leaving
  // screen and resets its frame so that it does not stay offset. Removed screens are released only
  // now, after the slide. The QPointer guards skip screens deleted in the meantime.
  auto finish = [self, fromGuard, toGuard, onScreen, removed, settled] {
    if (!self) return;
    self->runningFinish_ = nullptr;
    const QRect frame = settled();
    if (fromGuard && fromGuard != toGuard) {
      fromGuard->hide();
      fromGuard->setFrame(frame);
      if (onScreen) fromGuard->endAppearanceTransition();
    }
    if (toGuard) {
      toGuard->setFrame(frame);
      if (fromGuard != toGuard && onScreen) toGuard->endAppearanceTransition();
    }
    self->releaseScreens(removed);
    if (toGuard) emit self->didShowViewController(toGuard);
  };
  if (!animate) {
    finish();
    return;
  }
  // Stored so that the next push or pop, or an outside call, can end the slide early. Only the
  // leaving screen's animation calls back to finish.
  runningFinish_ = finish;
  const QRect target = settled();
  const int w = target.width();
  // With width 320, a push starts the new screen at x 320 and slides it to 0 while the old one
  // drifts to x -106. A pop is the mirror image: the new screen comes in from -106 and the old one
  // slides out to 320, raised above it.
  if (forward) {
    to->raise();
    to->setFrame(target.translated(w, 0));
    animateFrame(to, target, kPushSeconds);
    animateFrame(from, target.translated(-w / 3, 0), kPushSeconds, [self] {
      if (self) self->finishRunningTransition();
    });
  } else {
    from->raise();
    to->setFrame(target.translated(-w / 3, 0));
    animateFrame(to, target, kPushSeconds);
    animateFrame(from, target.translated(w, 0), kPushSeconds, [self] {
      if (self) self->finishRunningTransition();
    });
  }
  // Keeps the bar above both sliding screens.
  bar_->raise();
}

// Each removed screen's bar views come off, then it is detached and hidden. It is deleted later,
// so a screen that popped itself is still alive when its own handler returns.
void NavigationController::releaseScreens(const std::vector<Screen*>& removed) {
  for (Screen* s : removed) {
    hideCustomBarViews(this, s);
    detachChild(s);
    s->hide();
    s->deleteLater();
  }
}

void NavigationController::pushViewController(Screen* screen, bool animated) {
  // A null screen or one already in the stack is ignored, with no transition.
  if (!screen || std::find(stack_.begin(), stack_.end(), screen) != stack_.end()) return;
  finishRunningTransition();
  Screen* from = topViewController();
  adopt(screen);
  stack_.push_back(screen);
  transition(from, screen, animated, true, {});
}

Screen* NavigationController::popViewController(bool animated) {
  finishRunningTransition();
  // At the root, or with an empty stack, nothing is popped and nullptr comes back, but any running
  // slide has still been finished.
  if (stack_.size() < 2) return nullptr;
  Screen* from = stack_.back();
  stack_.pop_back();
  transition(from, topViewController(), animated, false, {from});
  return from;
}

std::vector<Screen*> NavigationController::popToViewController(Screen* screen, bool animated) {
  finishRunningTransition();
  auto it = std::find(stack_.begin(), stack_.end(), screen);
  // A screen that is not stacked, or is already on top, changes nothing and gives an empty list.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  Screen* from = stack_.back();
  std::vector<Screen*> removed(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  transition(from, screen, animated, false, removed);
  return removed;
}

std::vector<Screen*> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

// Screens in both the old and the new list are kept, new ones are adopted, and dropped ones are
// released after the transition. The change always animates as a push. An empty list leaves no top
// screen; the old top is hidden and released by the transition.
void NavigationController::setViewControllers(const std::vector<Screen*>& screens, bool animated) {
  finishRunningTransition();
  Screen* from = topViewController();
  std::vector<Screen*> removed;
  for (Screen* s : stack_) {
    if (std::find(screens.begin(), screens.end(), s) == screens.end()) removed.push_back(s);
  }
  for (Screen* s : screens) {
    if (std::find(stack_.begin(), stack_.end(), s) == stack_.end()) adopt(s);
  }
  stack_ = screens;
  for (Screen* s : stack_) {
    // Every screen but the new top is hidden at once, since only the top one takes part in the
    // transition.
    if (s != topViewController()) s->hide();
  }
  transition(from, topViewController(), animated, true, removed);
}

}  // namespace ui
