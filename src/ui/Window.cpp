#include "ui/Window.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <vector>

#include "ui/Device.h"
#include "ui/DoubleClicks.h"
#include "ui/FocusRing.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabStops.h"
#include "ui/WindowOverlay.h"

namespace ui {

namespace {
QPointer<Window> gKeyWindow;
}

Window::Window(QWidget* parent) : View(parent) {
  setAttribute(Qt::WA_NoSystemBackground, false);
  setBackgroundColor(Qt::black);
  setUserInteractionEnabled(true);
  setFrame(Device::mainScreenBounds());
  setFixedSize(Device::mainScreenSize());
  new FocusRing(this);
  if (!gKeyWindow) gKeyWindow = this;
}

Window::~Window() {
  if (gKeyWindow == this) gKeyWindow = nullptr;
}

Window* Window::keyWindow() { return gKeyWindow; }

void Window::makeKeyAndVisible() {
  gKeyWindow = this;
  show();
}

void Window::setRootViewController(Screen* screen) {
  if (root_ == screen) return;
  Screen* old = root_;
  root_ = screen;
  if (old) {
    if (shown_) old->beginAppearanceTransition(false, false);
  }
  if (screen) {
    addSubview(screen);
    screen->setFrame(rect());
    screen->lower();
    screen->loadViewIfNeeded();
    if (shown_) screen->beginAppearanceTransition(true, false);
  }
  if (old) {
    if (shown_) old->endAppearanceTransition();
    old->hide();
    // Whatever the old root presented goes with it.
    old->deleteLater();
  }
  if (screen && shown_) screen->endAppearanceTransition();
}

Screen* Window::topScreen() const {
  Screen* top = root_;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

void Window::closeOverlays() {
  std::vector<QPointer<QWidget>> overlays;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && dynamic_cast<WindowOverlay*>(widget)) overlays.emplace_back(widget);
  }
  // Closing one may take another with it.
  for (const QPointer<QWidget>& overlay : overlays) {
    if (overlay) dynamic_cast<WindowOverlay*>(overlay.data())->closeOverlay();
  }
}

void Window::setStatusBarHidden(bool hidden) {
  statusBarHidden_ = hidden;
  if (root_) {
    root_->setNeedsLayout();
    root_->layoutIfNeeded();
  }
  update();
}

void Window::layoutSubviews() {
  if (root_) root_->setFrame(rect());
}

// The first showing makes the screens appear. Hiding or minimising the
// window later is the application going inactive, not its screens going
// away: the life cycle does not follow it.
void Window::showEvent(QShowEvent* event) {
  View::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (!gKeyWindow) gKeyWindow = this;
  if (Screen* top = topScreen()) {
    top->beginAppearanceTransition(true, false);
    top->endAppearanceTransition();
  }
}

void Window::paintEvent(QPaintEvent* event) { View::paintEvent(event); }

void Window::keyPressEvent(QKeyEvent* event) {
  // A key that came up from a view holding the focus (an overlay of its own)
  // is that view's; only a key pressed with the focus nowhere goes on.
  const bool nowhere = !focusWidget() || focusWidget() == this;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Escape && plain && nowhere && !event->isAutoRepeat()) {
    if (NavigationController* navigation = NavigationController::topNavigationIn(this);
        navigation && navigation->escapePressed()) {
      event->accept();
      return;
    }
  }
  View::keyPressEvent(event);
}

void Window::childEvent(QChildEvent* event) {
  View::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
  // A child removed as it is destroyed is no widget any more by then: every one counts.
  if (event->removed()) noteShownChange();
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->parent() == this) {
    // A view the clicks go through (the focus ring, a notice that blocks
    // nothing) changes nothing a click lands on.
    if (!static_cast<QWidget*>(watched)->testAttribute(Qt::WA_TransparentForMouseEvents)) noteShownChange();
  }
  return View::eventFilter(watched, event);
}

bool Window::focusNextPrevChild(bool next) {
  return isWindow() ? moveFocusByTab(this, next) : View::focusNextPrevChild(next);
}

}  // namespace ui
