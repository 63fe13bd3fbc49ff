/*
 * Screens form two linked structures: a parent/child tree (parent_, children_) used for looking up
 * containers and for passing appearance changes down, and a modal chain (presenting_, presented_)
 * hung off the root of that tree. Presenting always stacks the new screen on the top of the root's
 * chain, adds it to the host window, slides it up and hides the screen under it. Appearance moves
 * through begin/end pairs (Appearing then Appeared, Disappearing then Disappeared), each step
 * calling the view hooks and emitting appearanceChanged. Dismissal reverses this and deletes the
 * dismissed screen later, and destroying a screen unlinks it from both structures.
 */
#include "ui/Screen.h"

#include "ui/Animations.h"
#include "ui/DoubleClicks.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SlidingContainer.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"

namespace ui {

namespace {
// Length of the slide, in seconds, both when presenting and when dismissing.
constexpr double kModalSeconds = 0.35;
}

Screen::Screen(QWidget* parent) : View(parent) {
  setBackgroundColor(Qt::white);
  setUserInteractionEnabled(true);
}

Screen::~Screen() {
  if (presented_) {
    // Both links are cut before the delete, so the presented screen's destructor finds presenting_
    // null and does not reach back into this half-destroyed screen.
    Screen* presented = presented_;
    presented_ = nullptr;
    presented->presenting_ = nullptr;
    delete presented;
  }
  if (presenting_ && presenting_->presented_ == this) presenting_->presented_ = nullptr;
  // What was presented for this screen over another goes with it, and the
  // screen under it shows again.
  for (const QPointer<Screen>& asked : asked_) {
    // The entry may be null (already deleted) or already dismissed (presenting_ null), and the
    // presenter may have moved on to another screen, so only a presentation still in place is
    // dismissed.
    Screen* presenter = asked ? asked->presenting_.data() : nullptr;
    if (presenter && presenter->presented_ == asked) presenter->dismissViewController(false);
  }
  if (parent_) parent_->detachChild(this);
  // Children are only orphaned here, not deleted.
  for (Screen* child : children_) child->parent_ = nullptr;
}

void Screen::loadViewIfNeeded() {
  if (loaded_) return;
  // Set before viewDidLoad so that a call back into this method from the hook does not load twice.
  loaded_ = true;
  viewDidLoad();
}

void Screen::setTitle(const QString& title) {
  title_ = title;
  navigationItem()->setTitle(title);
}

// Created on first use, so asking for it (setTitle does) always yields one.
NavigationItem* Screen::navigationItem() {
  if (!navigationItem_) navigationItem_ = new NavigationItem(this);
  return navigationItem_;
}

TabBarItem* Screen::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = new TabBarItem(this);
  return tabBarItem_;
}

void Screen::attachChild(Screen* child) {
  // Ignores null and an existing link, so a child never appears twice in children_; moving it
  // detaches it from its old parent first.
  if (!child || child->parent_ == this) return;
  if (child->parent_) child->parent_->detachChild(child);
  child->parent_ = this;
  children_.push_back(child);
}

void Screen::detachChild(Screen* child) {
  std::erase(children_, child);
  if (child->parent_ == this) child->parent_ = nullptr;
}

void Screen::addChildViewController(Screen* child) {
  attachChild(child);
  // A child already placed in some widget keeps that place.
  if (child && child->parentWidget() == nullptr) child->setParent(this);
}

void Screen::removeFromParentViewController() {
  if (parent_) parent_->detachChild(this);
}

NavigationController* Screen::navigationController() const {
  // Starts at the parent, so a screen that is itself a navigation controller still returns its
  // nearest enclosing one.
  for (Screen* s = parent_; s; s = s->parent_) {
    if (auto* nav = qobject_cast<NavigationController*>(s)) return nav;
  }
  return nullptr;
}

TabBarController* Screen::tabBarController() const {
  for (Screen* s = parent_; s; s = s->parent_) {
    if (auto* tabs = qobject_cast<TabBarController*>(s)) return tabs;
  }
  return nullptr;
}

SlidingContainer* Screen::slidingViewController() const {
  for (Screen* s = parent_; s; s = s->parent_) {
    if (auto* sliding = qobject_cast<SlidingContainer*>(s)) return sliding;
  }
  return nullptr;
}

void Screen::beginAppearanceTransition(bool appearing, bool animated) {
  loadViewIfNeeded();
  if (appearing) {
    // A repeated begin in the same direction does nothing, so hooks and signals fire once per
    // change, and children follow only after this screen's own hook.
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    appearance_ = Appearance::Appearing;
    animatedTransition_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    animatedTransition_ = animated;
    viewWillDisappear(animated);
  }
  noteShownChange();
  emit appearanceChanged(appearance_);
  for (Screen* child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void Screen::endAppearanceTransition() {
  const bool animated = animatedTransition_;
  // An end without a pending begin returns early, skipping the signal and the children; animated
  // is the value the begin recorded.
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(animated);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(animated);
  } else {
    return;
  }
  noteShownChange();
  emit appearanceChanged(appearance_);
  for (Screen* child : appearanceChildren()) child->endAppearanceTransition();
}

Screen* Screen::presentationRoot() {
  Screen* root = this;
  while (root->parent_) root = root->parent_;
  return root;
}

Screen* Screen::presentationBase() {
  Screen* base = presentationRoot();
  while (base->presented_) base = base->presented_;
  return base;
}

Screen* Screen::presentingViewController() const {
  const Screen* root = this;
  while (root->parent_) root = root->parent_;
  return root->presenting_;
}

void Screen::presentViewController(Screen* screen, bool animated, std::function<void()> completion) {
  if (!screen) return;
  Screen* presenter = presentationBase();
  QWidget* host = presenter->window();
  screen->presenting_ = presenter;
  presenter->presented_ = screen;
  if (presenter != this) {
    // Entries that were deleted or already dismissed are dropped before adding, so asked_ only
    // grows with live presentations.
    std::erase_if(asked_, [](const QPointer<Screen>& asked) { return !asked || !asked->presenting_; });
    asked_.emplace_back(screen);
  }
  screen->loadViewIfNeeded();
  const bool presenterShown = presenter->appearance_ == Appearance::Appeared ||
                              presenter->appearance_ == Appearance::Appearing;
  ui::addSubview(host, screen);
  const QRect full = host == presenter ? presenter->rect() : host->rect();
  const bool animate = animated && Animations::enabled();
  // When animating, the screen starts one full height below its place and animateFrame slides it
  // up.
  screen->setFrame(animate ? full.translated(0, full.height()) : full);
  screen->raise();
  // Transitions run only when the presenter was showing; a hidden presenter presents without hooks
  // or signals.
  if (presenterShown) presenter->beginAppearanceTransition(false, animated);
  if (presenterShown) screen->beginAppearanceTransition(true, animated);
  QPointer<Screen> presenterGuard(presenter), screenGuard(screen);
  auto finish = [presenterGuard, screenGuard, presenterShown, host, completion] {
    // The covered presenter is hidden once covered, except when it is the host window itself,
    // which holds the new screen.
    if (presenterGuard && presenterGuard != host) presenterGuard->hide();
    if (presenterShown) {
      if (presenterGuard) presenterGuard->endAppearanceTransition();
      if (screenGuard) screenGuard->endAppearanceTransition();
    }
    if (completion) completion();
  };
  if (animate) {
    animateFrame(screen, full, kModalSeconds, finish);
  } else {
    finish();
  }
}

void Screen::dismissViewController(bool animated, std::function<void()> completion) {
  Screen* target = presented_;
  if (!target) {
    // With nothing presented by this screen, it dismisses its own root's presentation instead;
    // with neither, only the completion runs.
    Screen* root = presentationRoot();
    if (root->presenting_) target = root;
  }
  if (!target) {
    if (completion) completion();
    return;
  }
  Screen* presenter = target->presenting_;
  Screen* top = target;
  while (top->presented_) top = top->presented_;
  // The topmost screen of the chain is the one on view, so its state decides whether transitions
  // run, even when it lies above the target.
  const bool shown = top->appearance_ == Appearance::Appeared || top->appearance_ == Appearance::Appearing;
  if (shown) top->beginAppearanceTransition(false, animated);
  if (presenter) {
    presenter->show();
    if (shown) presenter->beginAppearanceTransition(true, animated);
  }
  QPointer<Screen> presenterGuard(presenter), targetGuard(target), topGuard(top);
  auto finish = [presenterGuard, targetGuard, topGuard, shown, completion] {
    if (shown && topGuard) topGuard->endAppearanceTransition();
    if (shown && presenterGuard) presenterGuard->endAppearanceTransition();
    if (targetGuard) {
      // The presenter's link is cleared only if it still points at the target, since another
      // presentation may have replaced it while the slide ran.
      if (presenterGuard && presenterGuard->presented_ == targetGuard) presenterGuard->presented_ = nullptr;
      targetGuard->presenting_ = nullptr;
      targetGuard->hide();
      // Deleted later: the dismissal is often asked for from inside the screen.
      targetGuard->deleteLater();
    }
    if (completion) completion();
  };
  if (animated && Animations::enabled()) {
    animateFrame(top, top->geometry().translated(0, top->height()), kModalSeconds, finish);
  } else {
    finish();
  }
}

}  // namespace ui
